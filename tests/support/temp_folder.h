// A fresh, empty folder of one test (a fixture's member) or of one fuzzer process (a static),
// removed with all it holds when the object goes. Made with mkdtemp under the system's
// temporary folder, so test programs and fuzzers that run side by side never share one.
// Header only: the fuzz targets use it without the test support library.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace qs::test {

class TempFolder {
 public:
  // prefix + six random characters, e.g. "qs_files_" -> /tmp/qs_files_Ab3xYz. Throws when the
  // folder cannot be made (the test fails with the reason; a fuzzer stops).
  explicit TempFolder(std::string_view prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // The path of `relative` inside the folder.
  std::string In(std::string_view relative) const { return (path_ / relative).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace qs::test
