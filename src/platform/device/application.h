// The application's quit request: anything may ask to quit; the frame loop reads the flag and
// ends the run at the end of the frame.
#pragma once

namespace qs {

class Application {
 public:
  static void Quit();
  static bool IsQuitRequested();
  // A new run in the same process (tests) starts without a pending request.
  static void ClearQuit();
};

}  // namespace qs
