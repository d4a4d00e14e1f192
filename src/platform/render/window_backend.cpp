#include "platform/render/window_backend.h"

#include <algorithm>

#include "platform/device/log.h"

namespace qs {

WindowBackend::WindowBackend(const std::string& title, int width, int height, bool vsync) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
    return;
  }
  videoInitialised_ = true;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, width),
                             std::max(1, height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
    return;
  }
  const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, vsyncFlag);
  if (!renderer_) {
    Log::Error(std::string("Cannot make a renderer for the window: ") + SDL_GetError());
    return;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  Log::Info(std::string("Window renderer: ") + (info.name ? info.name : "?"));
  canvas_ = std::make_unique<SdlCanvas>(renderer_, true);
  canvas_->UseArea(gameArea());  // pointer positions are in game pixels from the first event on
}

WindowBackend::~WindowBackend() {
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

bool WindowBackend::ReadFrame(Image& out) { return canvas_ && canvas_->ReadArea(out); }

void WindowBackend::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

void WindowBackend::SetResolution(int width, int height, bool fullscreen) {
  if (!window_) return;
  SetFullScreen(fullscreen);
  if (!fullscreen) SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
}

bool WindowBackend::fullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowBackend::SetFullScreen(bool fullscreen) {
  if (!window_ || fullscreen == fullScreen()) return;
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Cannot change full-screen mode: ") + SDL_GetError());
  }
}

Resolution WindowBackend::currentResolution() const {
  SDL_DisplayMode mode{};
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(0, display), &mode) != 0) return {};
  return {mode.w, mode.h, mode.refresh_rate};
}

void WindowBackend::SetVSync(bool on) {
  if (renderer_) SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

void WindowBackend::HandleEvent(const SDL_Event& e) {
  if (!canvas_) return;
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    canvas_->UseArea(gameArea());  // pointer positions follow the new bars before the next draw
    return;
  }
  if (e.type == SDL_RENDER_DEVICE_RESET) {
    canvas_->ForgetTextures();
    return;
  }
  if (e.type != SDL_KEYDOWN || e.key.repeat) return;
  const SDL_Keycode key = e.key.keysym.sym;
  const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) SetFullScreen(!fullScreen());
}

}  // namespace qs
