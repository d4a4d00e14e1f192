// Whole-file access for the game's own files. Writes are atomic: a crash or a full disk leaves
// either the old file or the new one, never half of it.
#pragma once

#include <optional>
#include <string>

namespace qs {

class Files {
 public:
  static bool Exists(const std::string& path);
  // The whole file; nullopt when it is missing (silently: callers log in their own words) or
  // cannot be read (logged).
  static std::optional<std::string> ReadAllText(const std::string& path);
  // Writes a temporary file beside the target, flushes it to disk and renames it over the
  // target. The folder must exist. Errors are logged and give false.
  static bool WriteAllText(const std::string& path, const std::string& text);
  static bool Rename(const std::string& from, const std::string& to);
  // False when nothing was removed; only real errors are logged.
  static bool Remove(const std::string& path);
  // True when the folder exists afterwards.
  static bool CreateDirectories(const std::string& path);
};

}  // namespace qs
