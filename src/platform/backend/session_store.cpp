/*
 * Turns a session into one line of JSON and back, and keeps it in a single file. Load reads that
 * file under a size cap and hands the text to Parse, so a caller gets a session that passed every
 * check or nullopt, not a half-filled one. The path is fixed at construction; when it is empty,
 * Load finds nothing, Save reports success and Clear does nothing.
 */
#include "platform/backend/session_store.h"

#include <utility>

#include "platform/backend/json_text.h"
#include "platform/backend/outside_file.h"
#include "platform/content/paths.h"
#include "platform/device/files.h"
#include "platform/device/log.h"

namespace qs {
namespace {

// An absent key, a value of another type and an empty string all give false, and out is then left
// unchanged.
bool ReadText(const nlohmann::json& doc, const char* key, std::string& out) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return false;
  out = it->get<std::string>();
  return true;
}

}  // namespace

SessionStore::SessionStore(std::string dataDir)
    : path_(dataDir.empty() ? std::string() : Paths::Join(dataDir, kFileName)) {}

std::string SessionStore::ToText(const StoredSession& session) {
  // nlohmann::json sorts its keys, so the file's members come out alphabetically, from
  // applicationId to user, whatever the order here.
  nlohmann::json doc = {{"serverURL", session.serverURL},
                        {"applicationId", session.applicationId},
                        {"sessionToken", session.sessionToken},
                        {"user", session.user}};
  return doc.dump() + "\n";
}

std::optional<StoredSession> SessionStore::Parse(std::string_view text, const std::string& source, std::string* error) {
  std::optional<nlohmann::json> doc = ParseJsonText(text);
  if (!doc || !doc->is_object()) {
    if (error) *error = source + ": not a JSON object";
    return std::nullopt;
  }
  StoredSession session;
  if (!ReadText(*doc, "serverURL", session.serverURL) || !ReadText(*doc, "applicationId", session.applicationId) ||
      !ReadText(*doc, "sessionToken", session.sessionToken)) {
    if (error) *error = source + ": serverURL, applicationId and sessionToken must be texts";
    return std::nullopt;
  }
  auto user = doc->find("user");
  // The order of these tests matters: members may be looked up only once user is known to be an
  // object, and operator[] would insert a null for a key that contains had not confirmed.
  if (user == doc->end() || !user->is_object() || !user->contains("objectId") || !(*user)["objectId"].is_string()) {
    if (error) *error = source + ": \"user\" must be a user object with an objectId";
    return std::nullopt;
  }
  // Kept whole, with the fields that were not checked.
  session.user = *user;
  return session;
}

std::optional<StoredSession> SessionStore::Load() const {
  if (path_.empty()) return std::nullopt;
  OutsideFile file = ReadOutsideFile(path_, kMaxFileBytes);
  // Having no file is the normal state without a saved session, so it is not logged, unlike a
  // refusal.
  if (file.status == OutsideFile::Status::Missing) return std::nullopt;
  if (file.status == OutsideFile::Status::Refused) {
    Log::Error("Saved online session ignored: " + file.reason);
    return std::nullopt;
  }
  std::string error;
  std::optional<StoredSession> session = Parse(file.text, path_, &error);
  if (!session) Log::Error("Saved online session ignored: " + error);
  return session;
}

bool SessionStore::Save(const StoredSession& session) const {
  if (path_.empty()) return true;
  // Files::WriteAllText makes its temporary file with mkstemp, owner-only, and renames it.
  return Files::WriteAllText(path_, ToText(session));
}

void SessionStore::Clear() const {
  if (!path_.empty()) Files::Remove(path_);
}

}  // namespace qs
