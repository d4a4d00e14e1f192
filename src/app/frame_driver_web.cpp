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
#include "platform/render/render_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

AppRun* g_run = nullptr;

// The page may want to know (web/page/quayside_page.js): a run with --frames ends.
// clang-format off
EM_JS(void, qs_run_ended, (int status), {
  if (Module.qsRunEnded) Module.qsRunEnded(status);
});
// clang-format on

// What the page measures (web/page/quayside_page.js): when the first frame was drawn and how
// long the game's own work takes per frame.
// clang-format off
EM_JS(void, qs_frame_done, (double started, double finished), {
  const page = window.qsPage;
  if (!page) return;
  if (page.firstFrameAt === undefined) page.firstFrameAt = finished;
  page.frames = (page.frames || 0) + 1;
  page.workMs = (page.workMs || 0) + (finished - started);
});
// clang-format on

// The page may ask to hold the picture of one frame (index.html?hold=N): the frames up to it
// advance at the headless pace and no frame runs after it, so the canvas keeps showing the
// picture a headless run draws of that frame (a browser test compares the two).
// clang-format off
EM_JS(int, qs_hold_at_frame, (), { return (Module.qsHoldAtFrame | 0); });
EM_JS(void, qs_held, (double frame), {
  if (window.qsPage) window.qsPage.held = frame;
});
// clang-format on

void OneFrame() {
  const int hold = qs_hold_at_frame();
  g_run->SetSteadyPace(hold > 0);  // the held frame is the one a headless run draws
  const double started = emscripten_get_now();
  const bool more = g_run->Frame();
  qs_frame_done(started, emscripten_get_now());
  const auto frame = static_cast<double>(g_run->runtime().clock().frameCount);
  if (more && hold > 0 && frame >= hold) {
    emscripten_pause_main_loop();
    qs_held(frame);
    return;
  }
  if (more) return;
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

// Game time in seconds (scaled: it stands still while the game is paused).
EMSCRIPTEN_KEEPALIVE double qs_game_time() {
  return qs::Runtime::HasCurrent() ? static_cast<double>(qs::Runtime::Current().clock().time) : -1;
}

// The spreader's height in world units; NaN without one (the menu).
EMSCRIPTEN_KEEPALIVE double qs_spreader_y() {
  qs::Spreader* s = TheSpreader();
  return s ? static_cast<double>(s->transform().position().y) : __builtin_nan("");
}

// Where on the page (CSS pixels from the top-left) the centre of the active UI object of this
// name is, as "x y"; "" when there is none (a test taps a button there).
EMSCRIPTEN_KEEPALIVE const char* qs_ui_center(const char* name) {
  static std::string out;
  out.clear();
  if (!qs::Runtime::HasCurrent()) return out.c_str();
  qs::SceneObject* object = qs::Runtime::Current().scene().FindObject(name);
  qs::RenderSystem* render = qs::RenderSystem::Current();
  auto* rect = object && object->activeInHierarchy() ? dynamic_cast<qs::UiRect*>(&object->transform()) : nullptr;
  if (!rect || !render) return out.c_str();
  // Overlay canvases put UI in game-area pixels, origin bottom-left.
  const auto corners = rect->GetWorldCorners();
  const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
  const qs::PixelRect area = render->gameArea();
  const float scale = render->pixelScale() > 0 ? render->pixelScale() : 1.0f;
  out = std::to_string((static_cast<float>(area.x) + centre.x) / scale) + " " +
        std::to_string((static_cast<float>(area.y + area.height) - centre.y) / scale);
  return out.c_str();
}

}  // extern "C"
