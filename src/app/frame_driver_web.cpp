// The frame loop in the browser: the page's animation frame calls one frame at a time
// (emscripten_set_main_loop with the browser's own pace), so the page stays responsive and a
// hidden tab gets no frames. main() does not return: emscripten's simulated infinite loop
// leaves it, and everything the run needs lives on the heap.
//
// Also what the page and its browser tests can ask the running game (web/game_check.mjs),
// through Module.ccall: the frame count, the scene and the spreader. Kept in this file, which
// the program always links, so the linker keeps them.
#include <emscripten.h>

#include <string>

#include "app/app.h"
#include "crane/spreader.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene.h"

namespace qs {
namespace {

AppRun* g_run = nullptr;

// The page may want to know (web/page/quayside_page.js): a run with --frames ends.
EM_JS(void, qs_run_ended, (int status), {
  if (Module.qsRunEnded) Module.qsRunEnded(status);
});

void OneFrame() {
  if (g_run->Frame()) return;
  emscripten_cancel_main_loop();
  const int status = g_run->End();
  delete g_run;
  g_run = nullptr;
  qs_run_ended(status);
}

}  // namespace

int DriveFrames(std::unique_ptr<AppRun> run) {
  g_run = run.release();
  emscripten_set_main_loop(OneFrame, 0, 1);
  return 0;  // not reached: the loop above unwinds main
}

}  // namespace qs

namespace {

qs::Spreader* TheSpreader() { return qs::Runtime::HasCurrent() ? qs::FindObjectOfType<qs::Spreader>() : nullptr; }

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double qs_frame_count() {
  return qs::Runtime::HasCurrent() ? static_cast<double>(qs::Runtime::Current().clock().frameCount) : -1;
}

// The scene's name, or "" before the first one.
EMSCRIPTEN_KEEPALIVE const char* qs_scene_name() {
  static std::string name;
  name = qs::Runtime::HasCurrent() ? qs::Runtime::Current().scene().name() : "";
  return name.c_str();
}

// The spreader's height in world units; NaN without one (the menu).
EMSCRIPTEN_KEEPALIVE double qs_spreader_y() {
  qs::Spreader* s = TheSpreader();
  return s ? static_cast<double>(s->transform().position().y) : __builtin_nan("");
}

}  // extern "C"
