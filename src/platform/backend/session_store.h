// The current user and its session token, kept between runs in "backend_session.json" in the
// data folder: owner-only (0600), written to a temporary file, flushed and renamed, so a crash
// leaves the old file or the new one. The file names the server it belongs to; a session for
// another server (online.json changed) is not used.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qs {

struct StoredSession {
  std::string serverURL;
  std::string applicationId;
  std::string sessionToken;
  nlohmann::json user;  // the user object as the server sent it (objectId, username, fields)
};

class SessionStore {
 public:
  static constexpr const char* kFileName = "backend_session.json";
  static constexpr size_t kMaxFileBytes = 256 * 1024;

  // An empty dataDir keeps nothing between runs.
  explicit SessionStore(std::string dataDir);

  // The saved session; nullopt when there is none, or (logged, with the file's name) when the
  // file cannot be used.
  std::optional<StoredSession> Load() const;
  bool Save(const StoredSession& session) const;
  void Clear() const;

  const std::string& path() const { return path_; }

  // The file's text and back; Parse gives nullopt and *error (naming `source`) for a bad text.
  static std::string ToText(const StoredSession& session);
  static std::optional<StoredSession> Parse(std::string_view text, const std::string& source, std::string* error);

 private:
  std::string path_;
};

}  // namespace qs
