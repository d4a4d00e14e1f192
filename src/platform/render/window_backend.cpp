/*
 * Owns the window, its SDL renderer and the canvas that draws into the letterboxed game area. The
 * constructor builds them in that order and stops at the first failure, leaving the later members
 * null; the other public methods test for this and do nothing or return a default. Placement takes
 * two passes: an estimate before the window opens, then a correction from HandleEvent once the
 * real frame is known. HandleEvent also keeps the canvas's area in step with the window size.
 */
#include "platform/render/window_backend.h"

#include <algorithm>
#include <numeric>

#include "platform/device/log.h"

namespace qs {

// Returns the position and size of the picture without its frame, centred so that the framed whole
// sits in the middle of usable. A size that fits is kept, as is one for which the frame leaves no
// room at all.
SDL_Rect FitWindowToArea(int width, int height, const SDL_Rect& usable, const WindowFrame& frame) {
  int w = std::max(1, width), h = std::max(1, height);
  const int roomW = usable.w - frame.left - frame.right, roomH = usable.h - frame.top - frame.bottom;
  if (roomW > 0 && roomH > 0 && (w > roomW || h > roomH)) {
    // A shape of small whole terms (9:16) shrinks in whole steps of it, so the game area
    // fills the window exactly; any other shape scales as near as pixels allow.
    const int g = std::gcd(w, h);
    const int stepW = w / g, stepH = h / g;
    // Including g means the size never grows. For 1080 x 1920 in an unframed 1920 x 1040 area, g
    // is 120 and the step 9 x 16, so k = min(213, 65, 120) = 65 and the result is 585 x 1040.
    const int k = std::min({roomW / stepW, roomH / stepH, g});
    if (k >= 1 && stepH <= 32 && stepW <= 32) {
      w = stepW * k;
      h = stepH * k;
    } else {
      // The tighter direction sets one scale for both sides. Truncating keeps the result inside
      // the room, and max keeps a very thin shape at least one pixel wide.
      const double s = std::min(static_cast<double>(roomW) / w, static_cast<double>(roomH) / h);
      w = std::max(1, static_cast<int>(w * s));
      h = std::max(1, static_cast<int>(h * s));
    }
  }
  const int x = usable.x + (usable.w - (w + frame.left + frame.right)) / 2 + frame.left;
  const int y = usable.y + (usable.h - (h + frame.top + frame.bottom)) / 2 + frame.top;
  return {x, y, w, h};
}

WindowBackend::WindowBackend(const std::string& title, int width, int height, bool vsync) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
    return;
  }
  videoInitialised_ = true;
  SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width), std::max(1, height)};
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // The real frame is unknown before the window exists, so the size is chosen with an allowance
    // for it.
    const SDL_Rect sized = FitWindowToArea(place.w, place.h, usable, kFrameAllowance);
    if (sized.w != place.w || sized.h != place.h) {
      Log::Info("Window " + std::to_string(sized.w) + "x" + std::to_string(sized.h) + ": " + std::to_string(place.w) +
                "x" + std::to_string(place.h) + " does not fit the display's usable area of " +
                std::to_string(usable.w) + "x" + std::to_string(usable.h));
    }
    // Centred as if unframed: without a window manager it stays there; with one, the first
    // report of the real frame centres the framed window (SettlePlacement).
    place = FitWindowToArea(sized.w, sized.h, usable, {});
    // Holding a value here means placement is still open; SettlePlacement clears it.
    placingIn_ = usable;
  } else {
    Log::Warning(std::string("The display's usable area is unknown (") + SDL_GetError() +
                 "); the window opens at its default size");
  }
  // Created hidden and shown only once it has a renderer, so a failure there never flashes up an
  // empty window.
  window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return;
  }
  const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
  // Second try without asking for acceleration, so SDL may pick a software renderer.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, vsyncFlag);
  if (!renderer_) {
    Log::Error(std::string("Cannot make a renderer for the window: ") + SDL_GetError());
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  Log::Info(std::string("Window renderer: ") + (info.name ? info.name : "?"));
  SDL_ShowWindow(window_);
  // Starts the wait that SettlePlacement allows for a frame to appear.
  shownAt_ = SDL_GetTicks();
  canvas_ = std::make_unique<SdlCanvas>(renderer_, true);
  canvas_->UseArea(gameArea());  // pointer positions are in game pixels from the first event on
}

WindowBackend::~WindowBackend() {
  // Reverse order of creation: the canvas works on the renderer, and the renderer on the window.
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelRect WindowBackend::gameArea() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Letterbox::Fit(w, h);
}

// Drawable pixels per window unit: a window 800 wide with an output of 1600 gives 2. Falls back to
// 1 when either width is unknown.
float WindowBackend::pixelScale() const {
  if (!window_ || !renderer_) return 1.0f;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &dw, &dh);
  return ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

bool WindowBackend::Draw(const DrawList& list, const Color& background) {
  if (!canvas_) return false;
  canvas_->Draw(list, background, gameArea());
  return true;
}

void WindowBackend::SetGeometryOnly(bool on) {
  if (canvas_) canvas_->SetGeometryOnly(on);
}

bool WindowBackend::ReadFrame(Image& out) { return canvas_ && canvas_->ReadArea(out); }

void WindowBackend::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

void WindowBackend::SetResolution(int width, int height, bool fullscreen) {
  if (!window_) return;
  // Full screen is left before the size is set, so the size applies to the ordinary window. When
  // entering full screen, width and height are ignored, since the desktop mode is used.
  SetFullScreen(fullscreen);
  if (!fullscreen) SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

bool WindowBackend::fullScreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void WindowBackend::SetFullScreen(bool fullscreen) {
  if (!window_ || fullscreen == fullScreen()) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Cannot change full-screen mode: ") + SDL_GetError());
  }
}

Resolution WindowBackend::currentResolution() const {
  SDL_DisplayMode mode{};
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  // A failed display lookup gives a negative index, which max turns into the first display.
  if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) != 0) return {};
  return {mode.w, mode.h, mode.refresh_rate};
}

void WindowBackend::SetVSync(bool on) {
  if (renderer_) SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

// Needs placingIn_ to be set, which HandleEvent checks before calling. It either finishes the
// placement, gives it up, or leaves it open for the window's next event.
void WindowBackend::SettlePlacement() {
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) {
    placingIn_.reset();
    return;
  }
  WindowFrame frame;
  const bool known = SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) == 0;
  if (!known || frame == WindowFrame{}) {
    // Not framed (yet): a window manager may still be at work; past the wait there is none.
    if (!known || SDL_TICKS_PASSED(SDL_GetTicks(), shownAt_ + kPlacementWaitMs)) placingIn_.reset();
    return;
  }
  const SDL_Rect usable = *placingIn_;
  // Cleared before the window is resized and moved, so the events this causes do not start another
  // placement and later moves by the player are left alone.
  placingIn_.reset();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const SDL_Rect fit = FitWindowToArea(w, h, usable, frame);
  if (fit.w != w || fit.h != h) SDL_SetWindowSize(window_, fit.w, fit.h);
  // Once SDL knows the frame it places the picture, not the frame's corner.
  SDL_SetWindowPosition(window_, fit.x, fit.y);
}

void WindowBackend::HandleEvent(const SDL_Event& e) {
  // A canvas exists only when the window and renderer do, so the code below uses both without
  // testing them.
  if (!canvas_) return;
  if (placingIn_ && e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_)) SettlePlacement();
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    canvas_->UseArea(gameArea());  // pointer positions follow the new bars before the next draw
    return;
  }
  if (e.type == SDL_RENDER_DEVICE_RESET) {
    // The device's textures are lost on a reset, so the canvas must not go on using the ones it
    // made.
    canvas_->ForgetTextures();
    return;
  }
  // Ignoring repeats makes a held F11 or Alt+Enter toggle once instead of flickering between
  // modes.
  if (e.type != SDL_KEYDOWN || e.key.repeat) return;
  const SDL_Keycode key = e.key.keysym.sym;
  const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) SetFullScreen(!fullScreen());
}

}  // namespace qs
