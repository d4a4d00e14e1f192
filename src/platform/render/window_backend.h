// The desktop backend: a resizable, high-DPI aware SDL window titled "Quayside" whose picture
// is the largest 9:16 area of the drawable surface, with black bars on the rest. F11 or
// Alt+Enter toggles full screen (desktop mode, so no video mode switch). Window events keep
// the pointer mapping current on resize and re-upload textures after a device reset.
//
// The first window fits the display's usable area (the screen less panels and docks) with
// its title bar, keeping its shape, centred: a 540x960 window does not fit a 1366x768 laptop.
// It is shown only once its renderer exists (SDL re-creates the window for OpenGL, which
// would otherwise flash it on screen twice). Window decorations are known only after the
// window manager has framed the window, so the size leaves room for a typical title bar,
// and the first window event that reports the real frame centres the framed window.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"

namespace qs {

// The sizes of a window manager's frame around a window's picture, in screen points.
struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const WindowFrame&) const = default;
};

// Where a window's picture goes so that it and its frame fit `usable`: the requested size, or
// the largest one of the same shape that fits; placed so that the framed window is centred.
// An area too small for any frame leaves the size as asked.
SDL_Rect FitWindowToArea(int width, int height, const SDL_Rect& usable, const WindowFrame& frame);

class WindowBackend : public RenderBackend {
 public:
  // Opens the window; check ok() (an error is logged when there is no display).
  WindowBackend(const std::string& title, int width, int height, bool vsync);
  ~WindowBackend() override;
  bool ok() const { return canvas_ != nullptr; }

  bool isWindow() const override { return true; }
  PixelRect gameArea() const override;
  float pixelScale() const override;
  bool Draw(const DrawList& list, const Color& background) override;
  bool ReadFrame(Image& out) override;
  void SetGeometryOnly(bool on) override;
  void Present() override;

  void SetResolution(int width, int height, bool fullscreen) override;
  bool fullScreen() const override;
  void SetFullScreen(bool fullscreen) override;
  Resolution currentResolution() const override;
  void SetVSync(bool on) override;
  void HandleEvent(const SDL_Event& event) override;

  SDL_Window* window() const { return window_; }

 private:
  // Room left for a title bar and borders before the window manager tells their real size.
  static constexpr WindowFrame kFrameAllowance{48, 8, 8, 8};
  // How long after showing the window a late frame report still moves it.
  static constexpr Uint32 kPlacementWaitMs = 3000;

  void SettlePlacement();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  bool videoInitialised_ = false;
  // The usable display area of the first placement, until the real frame has centred it.
  std::optional<SDL_Rect> placingIn_;
  Uint32 shownAt_ = 0;
};

}  // namespace qs
