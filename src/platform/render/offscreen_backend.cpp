/*
 * Draws frames into a memory surface. Ensure creates the surface, renderer and canvas on the first
 * Draw, and Release tears them down together. The canvas is made last, so its presence means all
 * three exist. The size and the geometry-only setting are held outside them and so survive a
 * rebuild.
 */
#include "platform/render/offscreen_backend.h"

#include <algorithm>
#include <string>

#include "platform/device/log.h"

namespace qs {

OffscreenBackend::OffscreenBackend(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

OffscreenBackend::~OffscreenBackend() { Release(); }

void OffscreenBackend::Release() {
  // Users go before what they use: the canvas, then its renderer, then the surface drawn into.
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  renderer_ = nullptr;
  surface_ = nullptr;
}

bool OffscreenBackend::Ensure() {
  if (canvas_) return true;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // Covers both failures, since renderer_ stays null when there is no surface.
  if (!renderer_) {
    Log::Error(std::string("Cannot make the offscreen picture: ") + SDL_GetError());
    Release();
    return false;
  }
  canvas_ = std::make_unique<SdlCanvas>(renderer_, true);
  canvas_->SetGeometryOnly(geometryOnly_);
  canvas_->DrawStraightOnto(surface_);
  return true;
}

PixelRect OffscreenBackend::gameArea() const { return Letterbox::Fit(width_, height_); }

bool OffscreenBackend::Draw(const DrawList& list, const Color& background) {
  if (!Ensure()) return false;
  canvas_->Draw(list, background, gameArea());
  return true;
}

void OffscreenBackend::SetGeometryOnly(bool on) {
  geometryOnly_ = on;
  if (canvas_) canvas_->SetGeometryOnly(on);
}

// False before the first drawn frame, and after a size change until the next one.
bool OffscreenBackend::ReadFrame(Image& out) { return canvas_ && canvas_->ReadArea(out); }

void OffscreenBackend::SetResolution(int width, int height, bool) {
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Release();  // made again at the new size on the next drawn frame
}

}  // namespace qs
