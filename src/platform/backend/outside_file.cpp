/*
 * Opens a file, checks the open descriptor and copies its bytes into a string, giving the outcome
 * as a status with a reason. The checks look at the descriptor and not at the path, so they
 * describe the very file that is then read, even if the path is pointed elsewhere meanwhile.
 */
#include "platform/backend/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qs {

OutsideFile ReadOutsideFile(const std::string& path, size_t maxBytes) {
  OutsideFile out;
  // O_NONBLOCK: opening a FIFO put in the file's place must not hang the game.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // Absence keeps the default Missing status and an empty reason; other errors from open are
    // Refused.
    if (errno == ENOENT) return out;
    out.status = OutsideFile::Status::Refused;
    out.reason = "Cannot read " + path + ": " + std::strerror(errno);
    return out;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    out.status = OutsideFile::Status::Refused;
    out.reason = "Cannot read " + path + ": not a regular file";
    return out;
  }
  // A file of exactly maxBytes passes.
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    ::close(fd);
    out.status = OutsideFile::Status::Refused;
    out.reason = "Cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
    return out;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Kept before close, which may overwrite errno.
      const int err = errno;
      ::close(fd);
      out.status = OutsideFile::Status::Refused;
      out.reason = "Cannot read " + path + ": " + std::strerror(err);
      return out;
    }
    if (n == 0) break;
    // The cap is tested after each append, so text holds at most one buffer (4096 bytes) more than
    // maxBytes before it is refused.
    text.append(buffer, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (text.size() > maxBytes) {
      ::close(fd);
      out.status = OutsideFile::Status::Refused;
      out.reason = "Cannot read " + path + ": larger than " + std::to_string(maxBytes) + " bytes";
      return out;
    }
  }
  ::close(fd);
  out.status = OutsideFile::Status::Read;
  out.text = std::move(text);
  return out;
}

}  // namespace qs
