// Persistent integer preferences, kept as a JSON object in "preferences.json" in the persistent
// data folder. Read on first use in each runtime; changes reach the file with Save.
#pragma once

#include <string>

namespace qs {

class Preferences {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  // Writes the file (atomically) when something changed since it was read or last saved.
  static bool Save();
  // Forgets unsaved changes and reads the file again from the current persistent folder.
  static void Reload();
  static std::string FilePath();
  static constexpr const char* FILE_NAME = "preferences.json";
};

}  // namespace qs
