// fsync as the platform's code sees it in this test program, which is linked with
// -Wl,--wrap=fsync (tests/CMakeLists.txt): every call comes here first. A test can make the
// next fsync of a regular file fail, and ask which files were flushed.
#pragma once

#include <sys/types.h>

#include <vector>

namespace qs::test {

class FsyncFault {
 public:
  // The next fsync of a regular file fails with `error` (EIO, ENOSPC...) and flushes nothing.
  static void FailNext(int error);
  // The inodes of the regular files flushed since the last Forget, in order.
  static std::vector<ino_t> Flushed();
  static void Forget();
};

}  // namespace qs::test
