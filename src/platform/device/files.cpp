#include "platform/device/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/device/folder_sync.h"
#include "platform/device/log.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::strerror(err); }

// When this process started, for telling files an earlier run left from ones being written now.
// File times come from the kernel's coarse clock, which lags the fine one by up to a tick, so a
// file made just after the start can carry an earlier time: only files older than a second
// before the start count as left behind.
const timespec kProcessStart = [] {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec -= 1;
  return now;
}();

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The mode a Shared file gets: what open(..., 0666) would give under this process's umask.
mode_t SharedMode() {
  static const mode_t mode = [] {
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("Umask:", 0) == 0) {
        mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8)) & 0777;
        break;
      }
    }
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

std::string FolderOf(const std::string& path) {
  const fs::path target(path);
  return target.has_parent_path() ? target.parent_path().string() : ".";
}

std::string SizeText(size_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KB";
  return std::to_string(bytes) + " bytes";
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

bool WriteFully(int fd, std::string_view text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// mkstemp's six letters.
bool IsTemporarySuffix(std::string_view s) {
  if (s.size() != 6) return false;
  for (char c : s) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

}  // namespace

// ---- OutputFile -------------------------------------------------------------------------------

std::optional<OutputFile> OutputFile::Create(const std::string& target, FileAccess access) {
  if (std::string why = Files::CheckWritableTarget(target); !why.empty()) {
    Log::Error("Cannot write " + target + ": " + why);
    return std::nullopt;
  }
  const std::string folder = FolderOf(target);
  // mkstemp: a fresh name no one else writes to, made with O_EXCL and owner-only permissions.
  std::string name = (fs::path(folder) / ("." + fs::path(target).filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    Log::Error("Cannot write " + target + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  // Held until the file is renamed or removed: a starting run leaves a temporary that is
  // locked alone (RemoveStaleTemporaries).
  ::flock(fd, LOCK_EX | LOCK_NB);
  OutputFile file;
  file.fd_ = fd;
  file.target_ = target;
  file.temp_ = name;
  file.access_ = access;
  return file;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      failed_(other.failed_),
      placed_(other.placed_),
      target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      access_(other.access_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    fd_ = std::exchange(other.fd_, -1);
    failed_ = other.failed_;
    placed_ = other.placed_;
    target_ = std::move(other.target_);
    temp_ = std::move(other.temp_);
    access_ = other.access_;
  }
  return *this;
}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Abandon() {
  if (fd_ < 0) return;
  RemoveWritten();
  ::close(fd_);
  fd_ = -1;
}

void OutputFile::RemoveWritten() {
  if (!placed_) {
    ::unlink(temp_.c_str());
    return;
  }
  // Only while the target is still this file: someone may have put another one there since.
  struct stat mine {};
  struct stat there {};
  if (::fstat(fd_, &mine) == 0 && ::lstat(target_.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
      mine.st_ino == there.st_ino) {
    ::unlink(target_.c_str());
  }
}

bool OutputFile::PlaceNow() {
  if (fd_ < 0 || failed_) return false;
  if (!placed_ && !Place()) {
    Abandon();
    return false;
  }
  return true;
}

bool OutputFile::Place() {
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
    return false;
  }
  placed_ = true;
  SyncFolder(FolderOf(target_));
  // Owner-only while it had its temporary name; in place it gets the mode it is meant to have
  // (should that fail, the file is still whole: it only stays private).
  if (access_ == FileAccess::Shared && ::fchmod(fd_, SharedMode()) != 0) {
    Log::Warning("Cannot make " + target_ + " readable by others: " + ErrnoText(errno));
  }
  return true;
}

void OutputFile::Fail(int err) {
  if (failed_) return;
  failed_ = true;
  Log::Error("Cannot write " + target_ + ": " + ErrnoText(err));
}

bool OutputFile::Write(std::string_view data) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteFully(fd_, data)) Fail(errno);
  return !failed_;
}

bool OutputFile::Commit() {
  if (fd_ < 0) return false;
  if (!failed_ && ::fsync(fd_) != 0) Fail(errno);
  if (failed_ || (!placed_ && !Place())) {
    Abandon();
    return false;
  }
  // A close error is a lost write on some file systems (NFS), so it counts too.
  struct stat mine {};
  ::fstat(fd_, &mine);
  if (::close(std::exchange(fd_, -1)) != 0) {
    Fail(errno);
    struct stat there {};
    if (::lstat(target_.c_str(), &there) == 0 && there.st_dev == mine.st_dev && there.st_ino == mine.st_ino) {
      ::unlink(target_.c_str());
    }
    return false;
  }
  return true;
}

// ---- Files ------------------------------------------------------------------------------------

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::optional<std::string> Files::ReadAllText(const std::string& path, size_t maxBytes) {
  // Checked before opening: opening some devices already does something.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Log::Error("Cannot read " + path + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  if (S_ISDIR(info.st_mode)) {
    Log::Error("Cannot read " + path + ": it is a folder");
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    Log::Error("Cannot read " + path + ": it is " + KindOf(info.st_mode) + ", not a regular file");
    return std::nullopt;
  }
  const std::string tooLarge =
      "Cannot read " + path + ": it is larger than " + SizeText(maxBytes) + ", the most this file may hold";
  if (static_cast<uint64_t>(info.st_size) > maxBytes) {
    Log::Error(tooLarge);
    return std::nullopt;
  }
  // O_NONBLOCK: should a FIFO be swapped in after the check, opening it does not wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    Log::Error("Cannot read " + path + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    Log::Error("Cannot read " + path + ": not a regular file");
    return std::nullopt;
  }
  std::string text;
  text.resize(std::min<size_t>(std::max<size_t>(static_cast<size_t>(info.st_size), 4096), maxBytes) + 1);
  size_t used = 0;
  for (;;) {
    if (used == text.size()) {
      // The file grew while read: keep reading, but never past the cap.
      if (text.size() > maxBytes) {
        Log::Error(tooLarge);
        return std::nullopt;
      }
      text.resize(std::min(text.size() * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, text.data() + used, text.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      Log::Error("Cannot read " + path + ": " + ErrnoText(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  if (used > maxBytes) {
    Log::Error(tooLarge);
    return std::nullopt;
  }
  text.resize(used);
  return text;
}

std::string Files::CheckWritableTarget(const std::string& path, bool makeFolders) {
  if (path.empty()) return "no file name";
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (!S_ISREG(info.st_mode)) return std::string("it is ") + KindOf(info.st_mode) + ", not a regular file";
    return {};
  }
  if (errno != ENOENT && errno != ENOTDIR) return ErrnoText(errno);
  // Up to the nearest part of the path that exists: it must be a folder (the target's own
  // folder, unless missing folders are to be made).
  std::string folder = FolderOf(path);
  while (::stat(folder.c_str(), &info) != 0) {
    const bool goOn = errno == ENOTDIR || (makeFolders && errno == ENOENT);
    if (!goOn || folder == FolderOf(folder)) {
      return errno == ENOENT ? "the folder " + folder + " does not exist" : folder + ": " + ErrnoText(errno);
    }
    folder = FolderOf(folder);
  }
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  return {};
}

bool Files::WriteAllText(const std::string& path, std::string_view text, FileAccess access) {
  std::optional<OutputFile> file = OutputFile::Create(path, access);
  return file && file->Write(text) && file->Commit();
}

std::string Files::KeepAside(const std::string& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  const std::string base = file + ".corrupt-" + stamp;
  std::string target = base;
  // Two bad files within one second (or one left from an earlier run) must not replace
  // each other.
  for (int n = 1; Exists(target); ++n) target = base + "-" + std::to_string(n);
  return Rename(file, target) ? target : std::string();
}

bool Files::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    Log::Error("Cannot rename " + from + " to " + to + ": " + ErrnoText(errno));
    return false;
  }
  SyncFolder(FolderOf(to));  // as a save's rename: kept (in the browser, written back) at once
  return true;
}

bool Files::Remove(const std::string& path) {
  std::error_code ec;
  bool removed = fs::remove(path, ec);
  if (ec) {
    Log::Error("Cannot remove " + path + ": " + ec.message());
    return false;
  }
  // A removal must last as a save does: a logged-out session must not come back after a
  // reload of the page.
  if (removed) SyncFolder(FolderOf(path));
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

int Files::RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& names) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    const std::string file = entry.path().filename().string();
    bool ours = false;
    for (const std::string& name : names) {
      ours =
          ours || (file.size() == name.size() + 8 && file[0] == '.' && file.compare(1, name.size(), name) == 0 &&
                   file[name.size() + 1] == '.' && IsTemporarySuffix(std::string_view(file).substr(name.size() + 2)));
    }
    if (!ours) continue;
    const std::string path = entry.path().string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) continue;
    struct stat info {};
    const bool stale = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                       Before(info.st_mtim, kProcessStart) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (stale && ::unlink(path.c_str()) == 0) {
      ++removed;
      Log::Info("Removed " + path + ", left by an interrupted save");
    }
    ::close(fd);
  }
  return removed;
}

}  // namespace qs
