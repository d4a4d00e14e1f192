/*
 * Stands between callers of fsync and the real call: FsyncFault sets up a failure or reads the
 * list of flushed inodes, and __wrap_fsync acts on both under one mutex.
 */
#include "platform/fsync_fault.h"

#include <errno.h>
#include <sys/stat.h>

#include <mutex>

namespace qs::test {
namespace {

struct FaultState {
  std::mutex mutex;
  int failWith = 0;
  std::vector<ino_t> flushed;
};

FaultState& State() {
  static FaultState state;
  return state;
}

}  // namespace

void FsyncFault::FailNext(int error) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().failWith = error;
}

std::vector<ino_t> FsyncFault::Flushed() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().flushed;
}

void FsyncFault::Forget() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().flushed.clear();
}

}  // namespace qs::test

extern "C" int __real_fsync(int fd);

// Directories, pipes and descriptors that fstat rejects go straight through and leave a pending
// failure waiting.
extern "C" int __wrap_fsync(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    qs::test::FaultState& s = qs::test::State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.failWith != 0) {
      errno = s.failWith;
      // Cleared on use, so one FailNext fails one call.
      s.failWith = 0;
      return -1;
    }
    s.flushed.push_back(info.st_ino);
  }
  return __real_fsync(fd);
}
