#include "platform/device/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/device/log.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::strerror(err); }

bool WriteFully(int fd, const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// So the rename itself survives a power cut, not only the file's contents.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  if (fs::is_directory(path, ec)) {
    Log::Error("Cannot read " + path + ": it is a folder");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Cannot read " + path + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Log::Error("Cannot read " + path + ": read error");
    return std::nullopt;
  }
  return std::move(text).str();
}

bool Files::WriteAllText(const std::string& path, const std::string& text) {
  const fs::path target(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  // mkstemp: a fresh name no one else writes to, created with owner-only permissions.
  std::string temp = (fs::path(folder) / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    Log::Error("Cannot write " + path + ": " + ErrnoText(errno));
    return false;
  }
  temp = name.data();
  const bool written = WriteFully(fd, text) && ::fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    Log::Error("Cannot write " + path + ": " + ErrnoText(written ? errno : writeError));
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    Log::Error("Cannot write " + path + ": " + ErrnoText(err));
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool Files::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    Log::Error("Cannot rename " + from + " to " + to + ": " + ErrnoText(errno));
    return false;
  }
  return true;
}

bool Files::Remove(const std::string& path) {
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  if (ec) {
    Log::Error("Cannot remove " + path + ": " + ec.message());
    return false;
  }
  return removed;
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) {
    Log::Error("Cannot create folder " + path + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace qs
