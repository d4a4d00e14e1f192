// Objects stored on the backend: a class name, an id once saved, named fields, and an access
// list. Fields are set locally and sent with the next save; values read back are checked for
// their type, so a record that a server or another client filled oddly gives a reason, not a
// crash.
//
//   BackendObject record("GameScore");
//   record.Set("player", client.CurrentUser().value());   // a reference to the user
//   record.Set("score", 512);
//   record.SetAcl(acl);
//   co_await client.Save(record);
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace qs {

using BackendTime = std::chrono::system_clock::time_point;

// Who may read and write one object: single users by id, everyone ("public"), and roles by name.
class BackendAcl {
 public:
  void SetReadAccess(const std::string& userId, bool allowed) { Entry(userId).first = allowed; }
  void SetWriteAccess(const std::string& userId, bool allowed) { Entry(userId).second = allowed; }
  void SetPublicReadAccess(bool allowed) { Entry("*").first = allowed; }
  void SetPublicWriteAccess(bool allowed) { Entry("*").second = allowed; }
  void SetRoleReadAccess(const std::string& role, bool allowed) { Entry("role:" + role).first = allowed; }
  void SetRoleWriteAccess(const std::string& role, bool allowed) { Entry("role:" + role).second = allowed; }

  bool GetReadAccess(const std::string& userId) const { return Get(userId).first; }
  bool GetWriteAccess(const std::string& userId) const { return Get(userId).second; }
  bool GetPublicReadAccess() const { return Get("*").first; }
  bool GetPublicWriteAccess() const { return Get("*").second; }
  bool GetRoleReadAccess(const std::string& role) const { return Get("role:" + role).first; }
  bool GetRoleWriteAccess(const std::string& role) const { return Get("role:" + role).second; }

  nlohmann::json ToJson() const;
  // nullopt when the value is not an access list.
  static std::optional<BackendAcl> FromJson(const nlohmann::json& value);

  bool operator==(const BackendAcl&) const = default;

 private:
  std::pair<bool, bool>& Entry(const std::string& key) { return entries_[key]; }
  std::pair<bool, bool> Get(const std::string& key) const;

  std::map<std::string, std::pair<bool, bool>> entries_;  // key -> (read, write)
};

class BackendObject {
 public:
  static constexpr const char* kUserClass = "_User";

  explicit BackendObject(std::string className = {});

  const std::string& className() const { return className_; }
  const std::string& objectId() const { return objectId_; }
  // Not saved yet: the next save creates it.
  bool IsNew() const { return objectId_.empty(); }
  std::optional<BackendTime> createdAt() const { return createdAt_; }
  std::optional<BackendTime> updatedAt() const { return updatedAt_; }

  // Sets a field for the next save. The server's own keys (objectId, createdAt, updatedAt,
  // ACL, sessionToken) are refused with a warning; a user reference is sent as a pointer.
  void Set(std::string_view key, std::string value);
  void Set(std::string_view key, const char* value) { Set(key, std::string(value)); }
  void Set(std::string_view key, bool value);
  void Set(std::string_view key, int value);
  void Set(std::string_view key, const BackendObject& reference);

  bool Has(std::string_view key) const;
  // A field's value; nullopt (and *why, when given, says which field and why) when it is
  // missing or of another type.
  std::optional<std::string> GetString(std::string_view key, std::string* why = nullptr) const;
  std::optional<bool> GetBool(std::string_view key, std::string* why = nullptr) const;
  // Whole numbers in 32 bits (the server keeps numbers as doubles: 800.0 reads as 800).
  std::optional<int> GetInt(std::string_view key, std::string* why = nullptr) const;
  // A referenced object: the whole object when the query included it, else only its class
  // and id.
  std::optional<BackendObject> GetObject(std::string_view key, std::string* why = nullptr) const;

  const std::optional<BackendAcl>& acl() const { return acl_; }
  void SetAcl(BackendAcl acl);

  // Wire forms. What a save sends: the changed fields and a changed access list.
  nlohmann::json ChangesToJson() const;
  bool HasChanges() const { return !dirty_.empty() || aclChanged_; }
  void ClearChanges();
  // {"__type": "Pointer", "className": ..., "objectId": ...}
  nlohmann::json ToPointerJson() const;
  // Every field with the id, times and access list, as the server sends an object (used to
  // keep the current user between runs).
  nlohmann::json ToJson() const;
  // An object as the server sends it (a query result, an included reference, a saved user).
  // nullopt and *why when it is not an object of that shape.
  static std::optional<BackendObject> FromJson(std::string className, const nlohmann::json& value,
                                               std::string* why = nullptr);
  // Takes what a save's reply reports (the id, times, fields the server set).
  void MergeSaveReply(const nlohmann::json& reply);

 private:
  const nlohmann::json* Field(std::string_view key, std::string* why) const;
  bool SetField(std::string_view key, nlohmann::json value);

  std::string className_;
  std::string objectId_;
  std::optional<BackendTime> createdAt_;
  std::optional<BackendTime> updatedAt_;
  nlohmann::json fields_ = nlohmann::json::object();
  std::set<std::string, std::less<>> dirty_;
  std::optional<BackendAcl> acl_;
  bool aclChanged_ = false;
};

// ISO-8601 times as the server writes them ("2026-05-01T12:30:05.123Z", always UTC), years
// 1900 to 2200.
std::optional<BackendTime> ParseBackendTime(std::string_view text);
std::string FormatBackendTime(BackendTime time);

// Class names the server accepts (letters, digits, '_', not starting with a digit), checked
// before a name goes into a request path.
bool IsValidClassName(std::string_view name);

}  // namespace qs
