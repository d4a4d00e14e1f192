// The headless backend: an RGB888 software surface (opaque, so screenshots come out without
// a stray alpha channel) drawn by SDL's software renderer, its copies and most of its geometry
// blitted straight into the surface by the canvas (SoftwareBlitter). Made on first use.
#pragma once

#include <memory>

#include "platform/render/render_backend.h"
#include "platform/render/sdl_canvas.h"

namespace qs {

class OffscreenBackend : public RenderBackend {
 public:
  OffscreenBackend(int width, int height);
  ~OffscreenBackend() override;

  bool isWindow() const override { return false; }
  PixelRect gameArea() const override;
  float pixelScale() const override { return 1.0f; }
  bool Draw(const DrawList& list, const Color& background) override;
  bool ReadFrame(Image& out) override;
  void SetGeometryOnly(bool on) override;
  void Present() override {}

  void SetResolution(int width, int height, bool fullscreen) override;
  bool fullScreen() const override { return false; }
  void SetFullScreen(bool) override {}
  Resolution currentResolution() const override { return {width_, height_, 0}; }

 private:
  bool Ensure();
  void Release();

  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  bool geometryOnly_ = false;
};

}  // namespace qs
