/*
 * Loads the backend's address and keys from a JSON settings file and checks them before use.
 * LoadFromDataFolder reads the file with a size cap and hands its text to Parse, which pulls out
 * the members through ReadString, then checks and normalizes the URL and the certificate path.
 * Parse reports a problem through its error text and leaves the logging to LoadFromDataFolder.
 */
#include "platform/backend/backend_settings.h"

#include <nlohmann/json.hpp>

#include "platform/backend/json_text.h"
#include "platform/backend/outside_file.h"
#include "platform/content/paths.h"
#include "platform/device/log.h"

namespace qs {
namespace {

bool HasControlCharacters(std::string_view text) {
  // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and count
  // as control characters.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// A member that must be a string when present; false (and *error set) otherwise.
bool ReadString(const nlohmann::json& object, const char* key, bool required, std::string& out,
                const std::string& source, std::string* error) {
  auto it = object.find(key);
  // A null member counts as absent: an optional one leaves out as it was and succeeds.
  if (it == object.end() || it->is_null()) {
    if (required && error) *error = source + ": \"" + key + "\" is missing";
    return !required;
  }
  if (!it->is_string()) {
    if (error) *error = source + ": \"" + key + "\" must be a text";
    return false;
  }
  out = it->get<std::string>();
  if (required && out.empty()) {
    if (error) *error = source + ": \"" + key + "\" is empty";
    return false;
  }
  if (HasControlCharacters(out)) {
    if (error) *error = source + ": \"" + key + "\" holds control characters";
    return false;
  }
  return true;
}

}  // namespace

std::optional<BackendSettings> BackendSettings::Parse(std::string_view text, const std::string& source,
                                                      const std::string& baseDir, std::string* error) {
  std::optional<nlohmann::json> parsed = ParseJsonText(text);
  if (!parsed) {
    if (error) *error = source + ": not valid JSON";
    return std::nullopt;
  }
  const nlohmann::json& doc = *parsed;
  if (!doc.is_object()) {
    if (error) *error = source + ": not a JSON object";
    return std::nullopt;
  }
  BackendSettings s;
  if (!ReadString(doc, "serverURL", true, s.serverURL, source, error) ||
      !ReadString(doc, "applicationId", true, s.applicationId, source, error) ||
      !ReadString(doc, "clientKey", true, s.clientKey, source, error) ||
      !ReadString(doc, "caFile", false, s.caFile, source, error)) {
    return std::nullopt;
  }
  constexpr std::string_view https = "https://";
  if (s.serverURL.size() <= https.size() || s.serverURL.compare(0, https.size(), https) != 0) {
    if (error) *error = source + ": \"serverURL\" must start with https://";
    return std::nullopt;
  }
  if (s.serverURL.find_first_of(" ?#") != std::string::npos) {
    if (error) *error = source + ": \"serverURL\" must be a plain address (no spaces, query or fragment)";
    return std::nullopt;
  }
  while (s.serverURL.size() > https.size() && s.serverURL.back() == '/') s.serverURL.pop_back();
  // An empty path must stay empty: joined to baseDir it would no longer mean the system's
  // authorities.
  if (!s.caFile.empty() && s.caFile.front() != '/') s.caFile = Paths::Join(baseDir, s.caFile);
  return s;
}

std::optional<BackendSettings> BackendSettings::LoadFromDataFolder(const std::string& dataDir) {
  const std::string path = Paths::Join(dataDir, kFileName);
  OutsideFile file = ReadOutsideFile(path, kMaxFileBytes);
  if (file.status == OutsideFile::Status::Missing) return std::nullopt;
  if (file.status == OutsideFile::Status::Refused) {
    Log::Error("Online settings ignored: " + file.reason);
    return std::nullopt;
  }
  std::string error;
  // The path serves as source, so the logged error names the file; dataDir is the base for a
  // relative caFile.
  std::optional<BackendSettings> settings = Parse(file.text, path, dataDir, &error);
  if (!settings) Log::Error("Online settings ignored: " + error);
  return settings;
}

}  // namespace qs
