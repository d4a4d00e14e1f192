// The program running on its own on a virtual display, with the test as its parent (so its
// exit is seen at once, not when some other process reaps it), its output and trace in a
// fresh folder that goes with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/virtual_display.h"

namespace qs::test {

class RunningGame {
 public:
  // Starts the program with these arguments and "--data-dir" (a fresh folder), "--summary"
  // and "--trace" (trace.jsonl in that folder).
  RunningGame(const VirtualDisplay& x, std::vector<std::string> args);
  ~RunningGame();
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  // The X id of the visible game window, once it has appeared (empty after the timeout).
  std::string WaitForWindow(std::chrono::seconds timeout = std::chrono::seconds(30));
  // Waits until the X server sends the keyboard to `window`.
  bool WaitForFocus(const std::string& window);
  // Waits until a line of the trace holds every one of these texts; that line, or nullopt.
  std::optional<std::string> WaitForTrace(const std::vector<std::string>& texts,
                                          std::chrono::seconds timeout = std::chrono::seconds(20)) const;
  // The exit status, or nullopt while it still runs after `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // Asks the program to end as the desktop does when it logs out (SIGTERM: SDL's quit).
  void Terminate();
  std::string out() const;
  std::string err() const;
  std::string trace() const;
  const std::string& dir() const { return dir_; }

 private:
  void Spawn();

  const VirtualDisplay& x_;
  std::string dir_;
  std::vector<std::string> args_, env_;
  pid_t pid_ = 0;
};

// Where a window's picture is on the screen (xwininfo's absolute place and size; -1 for what
// xwininfo did not say).
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowPlace PlaceOfWindow(const VirtualDisplay& x, const std::string& window);

// The display point (pixels, y down) of a place on the game's UI canvas (UI units of the
// 1080 x 1920 reference from its centre) in a 9:16 window.
std::pair<int, int> ScreenPointOf(const WindowPlace& window, float uiX, float uiY);

}  // namespace qs::test
