#include "platform/render/screen_capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <system_error>

#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/render/render_system.h"

namespace qs {

void ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
  RenderSystem* rs = RenderSystem::Current();
  if (!rs) {
    Log::Error("Cannot capture " + path + ": there is no RenderSystem");
    return;
  }
  std::filesystem::path p(path);
  if (p.is_relative()) p = std::filesystem::path(Device::PersistentDataPath()) / p;
  rs->CaptureNextFrame(p.string(), superSize);
}

bool ScreenCapture::WritePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) {
    Log::Error("Cannot write " + path + ": the picture is empty");
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  const fs::path temp = target.string() + ".tmp";
  // RGB888 ignores the top byte: the PNG is opaque RGB.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    Log::Error("Cannot write " + path + ": " + SDL_GetError());
    return false;
  }
  const int rc = IMG_SavePNG(surface, temp.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    Log::Error("Cannot write " + path + ": " + IMG_GetError());
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, target, ec);
  if (ec) {
    Log::Error("Cannot write " + path + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  Log::Info("Screenshot written: " + path);
  return true;
}

}  // namespace qs
