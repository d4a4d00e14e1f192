// An Xvfb display of its own for the length of a test, when Xvfb is installed: for the
// program started as a child (env()), or for this test process's own SDL (UseHere()).
// Xvfb picks a free display number itself (-displayfd), so tests side by side, and other
// X servers on the machine, never collide. No window manager runs unless one is started.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qs::test {

class VirtualDisplay {
 public:
  // One screen of width x height pixels (24-bit colour).
  explicit VirtualDisplay(int width = 1080, int height = 1920);
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ok() const { return pid_ != 0; }
  const std::string& name() const { return display_; }
  // The environment a program needs to open its window there. In sanitizer builds, leak
  // checking is off for such runs: X11, D-Bus and Mesa keep process-lifetime allocations
  // that are not ours to free (headless runs still check for leaks).
  std::vector<std::string> env() const {
    return {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"};
  }
  // Points this process's SDL at the display (DISPLAY, SDL_VIDEODRIVER) until destruction,
  // which puts the previous values back. Takes effect at the next start of SDL's video.
  void UseHere();

  // Runs an X client (xdotool, xwininfo, xprop...) on the display, with no shell. Its
  // standard output, or nullopt when it could not run or exited non-zero.
  std::optional<std::string> Run(const std::vector<std::string>& argv) const;

  // Starts openbox on the display and waits until it manages windows. False when it is not
  // installed or did not come up: tests that need decorations skip then.
  bool StartWindowManager();

 private:
  void Stop();
  pid_t pid_ = 0;
  pid_t windowManager_ = 0;
  std::string display_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

}  // namespace qs::test
