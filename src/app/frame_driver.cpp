// The frame loop of a program that owns its thread: frames back to back (a window's pace is
// held by the renderer's vsync or frame-rate cap).
#include "app/app.h"

namespace qs {

int DriveFrames(std::unique_ptr<AppRun> run) {
  while (run->Frame()) {
  }
  return run->End();
}

}  // namespace qs
