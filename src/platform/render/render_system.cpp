/*
 * Turns registered renderers and overlays into one sorted DrawList per drawn frame and gives it to
 * a window or offscreen backend. BeginFrame passes the game area's size to the input system and
 * sees that window events reach the window; Render then decides whether the frame is wanted,
 * builds the list, draws, writes pictures, presents and paces. Pictures are taken before Present,
 * and list_ is kept as drawn so an enlarged capture can replay it. Renderers and overlays are held
 * as raw pointers and not owned, so they must unregister before they are destroyed.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <thread>

#include "platform/device/application.h"
#include "platform/device/log.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen_backend.h"
#include "platform/render/screen_capture.h"
#include "platform/render/sprite.h"
#include "platform/render/window_backend.h"

namespace qs {
namespace {

// The runtime's display settings, which may be set before its RenderSystem is made.
struct DisplaySettings {
  int targetFrameRate = 0;
  bool vsync = true;
};

DisplaySettings& Settings() { return Runtime::Current().Service<DisplaySettings>(); }
// Counted in drawn frames, not in time: at 60 frames a second this comes round twice a second.
constexpr uint64_t kMakeAheadEvery = 30;

}  // namespace

RenderSystem::RenderSystem(RenderOutput mode, int width, int height) {
  if (mode == RenderOutput::Window) {
    auto window = std::make_unique<WindowBackend>("Quayside", width, height, Settings().vsync);
    if (window->ok()) {
      // Moved only when the window opened. Otherwise backend_ stays null, which is what selects
      // the offscreen backend below.
      backend_ = std::move(window);
    } else {
      Log::Error("No window could be opened; drawing offscreen instead");
    }
  }
  if (!backend_) backend_ = std::make_unique<OffscreenBackend>(width, height);
  // What the backend was last told. Render compares it with the setting and calls SetVSync only on
  // a difference.
  vsyncApplied_ = Settings().vsync;
  // An input system added before this one polls first in every frame: listen from now on, or
  // the window's first events (shown, framed, focused) would never reach the window.
  if (Runtime::HasCurrent()) {
    if (InputSystem* input = Runtime::Current().GetSystem<InputSystem>()) ListenToInput(*input);
  }
}

void RenderSystem::ListenToInput(InputSystem& input) {
  // Reached from the constructor and again from BeginFrame, so the flag matters: a second listener
  // would handle each window event twice. The cast below relies on WindowBackend being the only
  // windowed kind the constructor makes.
  if (listening_ || !backend_->isWindow()) return;
  listening_ = true;
  auto* window = static_cast<WindowBackend*>(backend_.get());
  input.SetWindow(window->window());
  input.AddWindowEventListener([window](const SDL_Event& e) { window->HandleEvent(e); });
}

RenderSystem::~RenderSystem() {
  // Renderers can outlive the system. With the back pointer cleared, their OnDisable and
  // destructor no longer call into it.
  for (auto& [r, seq] : renderers_) r->registeredWith = nullptr;
  const uint64_t last = Runtime::HasCurrent() ? Runtime::Current().clock().frameCount : 0;
  for (const Screenshot& s : screenshots_) {
    Log::Error("The screenshot " + s.path + " of frame " + std::to_string(s.frame) +
               " was not taken: the run ended at frame " + std::to_string(last));
  }
}

RenderSystem* RenderSystem::Current() {
  return Runtime::HasCurrent() ? Runtime::Current().GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::Register(Renderer* r) {
  if (!r) return;
  // Registering again keeps the old place and sequence; a renderer held by another system is moved
  // over, so it is in one list at a time.
  if (r->registeredWith == this) return;
  if (r->registeredWith) r->registeredWith->Unregister(r);
  // The size before the append is the index the new entry gets. Sequence numbers are not reused,
  // so a renderer switched off and on again is drawn last among its equals.
  r->registeredSlot = renderers_.size();
  renderers_.emplace_back(r, nextSeq_++);
  r->registeredWith = this;
}

void RenderSystem::Unregister(Renderer* r) {
  if (!r || r->registeredWith != this) return;
  // The last one takes the gap: drawing sorts by registration sequence, not by place.
  const size_t slot = r->registeredSlot;
  // With five entries, removing slot 1 copies slot 4 into it, corrects that renderer's slot and
  // drops the end. If r is the last entry, only the drop is needed.
  if (slot + 1 != renderers_.size()) {
    renderers_[slot] = renderers_.back();
    renderers_[slot].first->registeredSlot = slot;
  }
  renderers_.pop_back();
  r->registeredWith = nullptr;
}

void RenderSystem::RegisterOverlay(OverlayRenderer* o) {
  if (!o) return;
  // A second entry would draw the overlay twice in a frame.
  for (auto& [existing, seq] : overlays_) {
    if (existing == o) return;
  }
  overlays_.emplace_back(o, nextSeq_++);
}

void RenderSystem::UnregisterOverlay(OverlayRenderer* o) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [o](const auto& e) { return e.first == o; }),
                  overlays_.end());
}

// At frame 10 a request for frame 9 is refused. One for frame 10 is accepted until Render starts,
// because renderedFrame_ is set at its top even if nothing gets drawn.
void RenderSystem::RequestScreenshot(const std::string& path, uint64_t frame) {
  const uint64_t now = Runtime::HasCurrent() ? Runtime::Current().clock().frameCount : 0;
  // A frame whose drawing is over can no longer be written; this one is drawn in Render().
  if (frame < now || (frame == now && renderedFrame_ == now)) {
    const std::string why = "The screenshot " + path + " asks for frame " + std::to_string(frame) +
                            ", which is over (now " + std::to_string(now) + ")";
    Log::Error(why);
    screenshotFailures_.push_back(why);
    return;
  }
  screenshots_.push_back({path, frame});
}

std::vector<std::string> RenderSystem::TakeScreenshotFailures() {
  const uint64_t last = Runtime::HasCurrent() ? Runtime::Current().clock().frameCount : 0;
  // Both lists end up empty, so a second call returns just what failed in between.
  std::vector<std::string> failures = std::move(screenshotFailures_);
  screenshotFailures_.clear();
  for (const Screenshot& s : screenshots_) {
    failures.push_back("The screenshot " + s.path + " of frame " + std::to_string(s.frame) +
                       " was not taken: the run ended at frame " + std::to_string(last));
    Log::Error(failures.back());
  }
  screenshots_.clear();
  return failures;
}

void RenderSystem::CaptureNextFrame(const std::string& path, int scale) {
  // A scale below 1 becomes 1, which WriteCaptures serves from the frame's own pixels. A waiting
  // entry also makes a headless Render draw.
  captures_.push_back({path, std::max(1, scale)});
}

void RenderSystem::SetLayerTint(const std::string& sortingLayer, const Color& tint) {
  // An unknown name resolves to Default's id, so its tint lands on Default.
  const int id = SortingLayers::IdOf(sortingLayer);
  if (tint == Color::white) {
    layerTints_.erase(id);
  } else {
    layerTints_[id] = tint;
  }
}

Color RenderSystem::LayerTint(const std::string& sortingLayer) const {
  auto it = layerTints_.find(SortingLayers::IdOf(sortingLayer));
  return it == layerTints_.end() ? Color::white : it->second;
}

void RenderSystem::SetTargetFrameRate(int fps) { Settings().targetFrameRate = std::max(0, fps); }
int RenderSystem::targetFrameRate() { return Settings().targetFrameRate; }
// Only stored here; a window picks it up in its next Render.
void RenderSystem::SetVSync(bool on) { Settings().vsync = on; }
bool RenderSystem::vSync() { return Settings().vsync; }

void RenderSystem::BeginFrame() {
  InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  if (input) {
    // Pointer positions arrive in game-area pixels (see SdlCanvas::UseArea).
    const PixelRect area = backend_->gameArea();
    input->SetScreenSize(area.width, area.height);
  }
  if (!backend_->isWindow()) return;
  if (input) {
    // The input system pumps SDL's events and hands us the window events; the full-screen
    // keys are read from its key state in Render.
    ListenToInput(*input);
    // Polling here as well would take events off the queue before the input system sees them.
    return;
  }
  // Nobody else reads SDL's events: keep the window responsive and closable.
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) Application::Quit();
    backend_->HandleEvent(e);
  }
}

void RenderSystem::HandleWindowKeys() {
  if (!Runtime::Current().GetSystem<InputSystem>()) return;
  const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
  if (Input::GetKeyDown(KeyCode::F11) || (alt && Input::GetKeyDown(KeyCode::Return))) {
    backend_->SetFullScreen(!backend_->fullScreen());
  }
}

// Without a main camera the world is left out, and the overlays are drawn over black.
void RenderSystem::BuildList(const PixelRect& area, Color& background) {
  list_.Clear();
  background = Color::black;
  if (Camera* camera = Camera::main()) {
    background = camera->backgroundColor;
    OrthoProjection projection = camera->Projection(area.width, area.height);
    // orthographicSize is half the visible height in world units: 960 pixels at size 5 give 960 /
    // 10 = 96 pixels per unit. The fallback of 1 avoids dividing by zero.
    const float ppu =
        projection.orthographicSize > 0 ? static_cast<float>(area.height) / (2.0f * projection.orthographicSize) : 1.0f;
    const bool scaleChanged = ppu != lastPixelsPerUnit_;
    if (scaleChanged) {
      lastPixelsPerUnit_ = ppu;
      Sprites::SetPixelsPerUnit(ppu);
    }
    // A window makes the pictures it has not shown yet on the workers, at this scale (again now
    // and then, for art loaded since), so none is rasterised in the middle of play.
    if (backend_->isWindow() && (scaleChanged || drawnFrames_ % kMakeAheadEvery == 0)) Sprites::MakeAhead();

    std::vector<SortKey>& keys = sortKeys_;  // kept: a drawn frame allocates nothing here
    keys.clear();
    for (auto& [r, seq] : renderers_) {
      if (!r->isActiveAndEnabled()) continue;
      keys.push_back({SortingLayers::OrderOf(r->sortingLayerID), r->sortingOrder, r->sortDepth(), seq, r});
    }
    // Sequence numbers differ between entries, so no two keys tie and a plain sort gives the same
    // order each time.
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      if (a.depth != b.depth) return a.depth > b.depth;  // farther (larger z) first
      return a.seq < b.seq;
    });
    DrawContext ctx{list_, *camera, projection.WorldToPixels(area.width, area.height), ppu};
    for (const SortKey& k : keys) {
      auto tint = layerTints_.find(k.renderer->sortingLayerID);
      // The tint is state on the list. Setting white explicitly stops the previous renderer's
      // layer tint from carrying over.
      list_.SetTint(tint == layerTints_.end() ? Color::white : tint->second);
      k.renderer->Draw(ctx);
    }
    // Overlays belong to no sorting layer and must not inherit the last tint.
    list_.SetTint(Color::white);
  }

  auto& overlays = sortedOverlays_;
  // Sorts a copy, whose storage is reused. Each overlay is asked for its order again in each drawn
  // frame, so it may change while registered.
  overlays.assign(overlays_.begin(), overlays_.end());
  std::stable_sort(overlays.begin(), overlays.end(), [](const auto& a, const auto& b) {
    int oa = a.first->overlayOrder(), ob = b.first->overlayOrder();
    return oa != ob ? oa < ob : a.second < b.second;
  });
  for (auto& [o, seq] : overlays) o->DrawOverlay(list_, area.width, area.height);
}

void RenderSystem::WriteCaptures(uint64_t frame, const PixelRect& area, const Color& background) {
  Image picture;
  bool havePicture = false;
  bool triedPicture = false;
  // Reads the frame back at most once, however many files want it. triedPicture keeps a failed
  // read from being repeated, though each path still logs its own error.
  auto picture1x = [&](const std::string& path) -> const Image* {
    if (!triedPicture) {
      triedPicture = true;
      havePicture = backend_->ReadFrame(picture);
    }
    if (!havePicture) Log::Error("Cannot take the screenshot " + path + ": the frame has no picture");
    return havePicture ? &picture : nullptr;
  };
  for (auto it = screenshots_.begin(); it != screenshots_.end();) {
    if (it->frame != frame) {
      ++it;
      continue;
    }
    const Image* img = picture1x(it->path);
    if (!img || !ScreenCapture::WritePng(*img, it->path)) {
      screenshotFailures_.push_back("The screenshot " + it->path + " of frame " + std::to_string(frame) +
                                    " could not be written");
    }
    // Dropped whether written or not: a failure is recorded for TakeScreenshotFailures and not
    // tried again.
    it = screenshots_.erase(it);
  }
  for (const Capture& c : captures_) {
    if (c.scale == 1) {
      if (const Image* img = picture1x(c.path)) ScreenCapture::WritePng(*img, c.path);
      continue;
    }
    // Drawn again at the larger size rather than enlarged, so edges stay sharp.
    Image big;
    if (SdlCanvas::RenderToImage(list_, background, area.width, area.height, c.scale, big)) {
      ScreenCapture::WritePng(big, c.path);
    }
  }
  captures_.clear();
}

void RenderSystem::Render() {
  const uint64_t frame = Runtime::Current().clock().frameCount;
  // Set before the early return, so a frame that is skipped also counts as over for
  // RequestScreenshot.
  renderedFrame_ = frame;
  lastWaitSeconds_ = 0.0;
  bool wanted = backend_->isWindow() || drawRequested_ || !captures_.empty();
  for (const Screenshot& s : screenshots_) wanted = wanted || s.frame == frame;
  if (!wanted) return;
  // Cleared before the list is built, so a request made while drawing holds for the next frame.
  drawRequested_ = false;

  if (backend_->isWindow()) {
    // Comes before gameArea is read, so a size changed by the toggle can already count in this
    // frame's list.
    HandleWindowKeys();
    if (const bool vsync = Settings().vsync; vsyncApplied_ != vsync) {
      vsyncApplied_ = vsync;
      backend_->SetVSync(vsync);
    }
  }
  const PixelRect area = backend_->gameArea();
  Color background;
  BuildList(area, background);
  // Returning here leaves captures_ waiting for the next frame that does get drawn.
  if (!backend_->Draw(list_, background)) return;
  ++drawnFrames_;
  WriteCaptures(frame, area, background);
  // Starts after the captures, so encoding and writing PNGs counts as work, not waiting.
  const auto waitFrom = std::chrono::steady_clock::now();
  backend_->Present();
  if (backend_->isWindow()) Pace();
  lastWaitSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - waitFrom).count();
}

void RenderSystem::Pace() {
  const int targetFrameRate = Settings().targetFrameRate;
  if (targetFrameRate <= 0) return;
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
  const auto now = Clock::now();
  // At 50 frames a second the period is 20 ms. With a deadline at 100 ms, arriving at 125 is more
  // than a period late, so the next deadline becomes 145 instead of a burst of frames catching up.
  if (nextFrameAt_ == Clock::time_point{} || now > nextFrameAt_ + period) {
    nextFrameAt_ = now + period;  // first frame, or far behind: start counting afresh
    return;
  }
  if (now < nextFrameAt_) std::this_thread::sleep_until(nextFrameAt_);
  // Steps from the deadline, not from now, so small delays don't add up: arriving at 107 for a
  // deadline of 100 skips the sleep and still aims for 120.
  nextFrameAt_ += period;
}

}  // namespace qs
