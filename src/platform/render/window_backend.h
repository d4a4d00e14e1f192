// The desktop backend: a resizable, high-DPI aware SDL window titled "Quayside" whose picture
// is the largest 9:16 area of the drawable surface, with black bars on the rest. F11 or
// Alt+Enter toggles full screen (desktop mode, so no video mode switch). Window events keep
// the pointer mapping current on resize and re-upload textures after a device reset.
#pragma once

#include <memory>
#include <string>

#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"

namespace qs {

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
  void Present() override;

  void SetResolution(int width, int height, bool fullscreen) override;
  bool fullScreen() const override;
  void SetFullScreen(bool fullscreen) override;
  Resolution currentResolution() const override;
  void SetVSync(bool on) override;
  void HandleEvent(const SDL_Event& event) override;

  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  bool videoInitialised_ = false;
};

}  // namespace qs
