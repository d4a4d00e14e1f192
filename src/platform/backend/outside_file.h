// Reading a small file that the game did not write itself (settings, a saved session): only a
// regular file, only up to a size cap, so a folder, a device or a huge file in its place is
// refused with a reason rather than read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qs {

struct OutsideFile {
  enum class Status { Read, Missing, Refused };
  Status status = Status::Missing;
  std::string text;    // the contents when Read
  std::string reason;  // why it was Refused (names the file)
};

OutsideFile ReadOutsideFile(const std::string& path, size_t maxBytes);

}  // namespace qs
