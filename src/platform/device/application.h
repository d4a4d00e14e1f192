// The application's quit request: anything may ask to quit; the frame loop reads the flag and
// ends the run at the end of the frame. Each runtime (a run) starts without one.
#pragma once

namespace qs {

class Application {
 public:
  static void Quit();
  static bool IsQuitRequested();
};

}  // namespace qs
