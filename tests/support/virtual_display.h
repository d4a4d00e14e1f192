// An Xvfb display of its own for the length of a test, when Xvfb is installed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qs::test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ != 0; }
  // The environment a program needs to open its window there. In sanitizer builds, leak
  // checking is off for such runs: X11, D-Bus and Mesa keep process-lifetime allocations
  // that are not ours to free (headless runs still check for leaks).
  std::vector<std::string> env() const {
    return {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
  }

 private:
  void Stop();
  pid_t pid_ = 0;
  std::string display_;
};

}  // namespace qs::test
