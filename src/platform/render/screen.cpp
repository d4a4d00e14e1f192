/*
 * Answers questions about the display by forwarding each call to the current RenderSystem or its
 * backend. The system is looked up anew in each call and nothing is kept here, so answers follow
 * whichever runtime is current.
 */
#include "platform/render/screen.h"

#include "platform/device/log.h"
#include "platform/render/render_system.h"

namespace qs {

int Screen::width() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->gameArea().width : kDefaultWidth;
}

int Screen::height() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->gameArea().height : kDefaultHeight;
}

float Screen::pixelScale() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->pixelScale() : 1.0f;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
  if (RenderSystem* rs = RenderSystem::Current()) {
    rs->backend().SetResolution(width, height, fullscreen);
  } else {
    Log::Warning("Screen::SetResolution without a RenderSystem does nothing");
  }
}

bool Screen::fullScreen() {
  RenderSystem* rs = RenderSystem::Current();
  // False without a system, which can't be told apart from a windowed one.
  return rs && rs->backend().fullScreen();
}

void Screen::SetFullScreen(bool fullscreen) {
  // Silent without a system, where SetResolution logs a warning.
  if (RenderSystem* rs = RenderSystem::Current()) rs->backend().SetFullScreen(fullscreen);
}

Resolution Screen::currentResolution() {
  RenderSystem* rs = RenderSystem::Current();
  return rs ? rs->backend().currentResolution() : Resolution{kDefaultWidth, kDefaultHeight, 0};
}

}  // namespace qs
