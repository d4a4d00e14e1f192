// Where frames go: a desktop window, or an offscreen software surface for headless runs.
// The RenderSystem builds each frame's DrawList and hands it to one of these.
#pragma once

#include "platform/render/color.h"
#include "platform/render/draw_list.h"
#include "platform/render/letterbox.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"

// SDL's event, declared only: the game includes this interface through RenderSystem, and SDL's
// headers stay with the backends that implement it.
union SDL_Event;

namespace qs {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  virtual bool isWindow() const = 0;
  // The game area inside the output, in drawable pixels.
  virtual PixelRect gameArea() const = 0;
  // Drawable pixels per window point.
  virtual float pixelScale() const = 0;
  // Clears, draws the list into the game area; false when there is nothing to draw on.
  virtual bool Draw(const DrawList& list, const Color& background) = 0;
  // The game area's pixels of the frame just drawn (before Present).
  virtual bool ReadFrame(Image& out) = 0;
  virtual void Present() = 0;
  // Draws every quad as geometry, the slow path copies replaced: the reference that tests and
  // benchmarks compare the copy path with.
  virtual void SetGeometryOnly(bool on) = 0;

  virtual void SetResolution(int width, int height, bool fullscreen) = 0;
  virtual bool fullScreen() const = 0;
  virtual void SetFullScreen(bool fullscreen) = 0;
  virtual Resolution currentResolution() const = 0;
  virtual void SetVSync(bool /*on*/) {}
  // Window events (resize, keys for the full-screen toggle); the offscreen one ignores them.
  virtual void HandleEvent(const SDL_Event& /*event*/) {}
};

}  // namespace qs
