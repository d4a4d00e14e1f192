// Where the backend is: the settings file "online.json" in the data folder, with the members
// serverURL, applicationId, clientKey and caFile. scripts/backend.sh writes it for the local
// server; any other server is reached by writing the same file by hand.
//
//   {"serverURL": "https://127.0.0.1:40123/parse", "applicationId": "...",
//    "clientKey": "...", "caFile": "/path/to/ca.pem"}
//
// The URL must be https (certificates are always checked); caFile names the certificate
// authority to trust instead of the system's (a relative path is taken from the data folder);
// empty or absent, the system's authorities are used. The ids become request headers, so
// control characters are refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

struct BackendSettings {
  static constexpr const char* kFileName = "online.json";
  static constexpr size_t kMaxFileBytes = 64 * 1024;

  std::string serverURL;  // without a trailing '/'
  std::string applicationId;
  std::string clientKey;
  std::string caFile;  // absolute, or empty for the system's authorities

  // Reads settings from the text of a settings file; `source` names it in *error. A relative
  // caFile is resolved against baseDir.
  static std::optional<BackendSettings> Parse(std::string_view text, const std::string& source,
                                              const std::string& baseDir, std::string* error);
  // Reads dataDir/online.json. nullopt when it is missing (nothing logged: the game plays
  // offline) or bad (an error naming the file is logged).
  static std::optional<BackendSettings> LoadFromDataFolder(const std::string& dataDir);
};

}  // namespace qs
