// The device the game runs on: its persistent data folder, identifier, language, and the
// system browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

class Device {
 public:
  // $XDG_DATA_HOME/quayside, else ~/.local/share/quayside, or the folder set with
  // SetPersistentDataPath (--data-dir) in the current runtime; created on first use.
  static std::string PersistentDataPath();
  // For the current runtime; an empty dir goes back to the default.
  static void SetPersistentDataPath(std::string dir);
  // The folder PersistentDataPath names, without making it.
  static std::string PersistentDataFolder();
  // The file in the persistent folder that keeps a random device id (see UniqueId).
  static constexpr const char* STORED_ID_FILE = "device_id";

  // This device's identifier for the online account: hex SHA-256 of an application prefix and
  // the system's machine id, so it stays the same after a reinstall of the game but does not
  // give the machine id away. Without a readable machine id, a random id is made once and kept
  // in the persistent folder.
  static std::string UniqueId();
  // The online account's password: hex HMAC-SHA-256 of the same raw identifier under a label
  // of its own. Knowing the user name (UniqueId) gives no way to it; the same device makes it
  // again after a reinstall. Empty when the device has no identifier.
  static std::string AccountSecret();
  // Files tried for the machine id, in order, in the current runtime (tests point them
  // elsewhere).
  static void SetMachineIdFiles(std::vector<std::string> files);
  static std::vector<std::string> DefaultMachineIdFiles();

  // The language part of LC_ALL, LC_MESSAGES or LANG (the first one set): "fr_FR.UTF-8" -> "fr";
  // "en" when none is set or it names no language ("C", "POSIX").
  static std::string SystemLanguage();

  // Opens an http:// or https:// link in the system's browser (xdg-open, started directly,
  // never through a shell). Anything else is refused with a log line and gives false.
  static bool OpenURL(std::string_view url);
  // The command OpenURL would start for url, or nullopt when the link is refused.
  static std::optional<std::vector<std::string>> OpenUrlCommand(std::string_view url);
};

}  // namespace qs
