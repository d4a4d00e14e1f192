#include "platform/render/screen_capture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/render/render_system.h"

namespace qs {
namespace {

// An SDL stream that appends everything written to it to a string.
SDL_RWops* MemoryWriter(std::string& sink) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &sink;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
    // Only telling the position is supported: the encoder writes straight through.
    const auto size = static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    return SDL_SetError("a PNG being encoded cannot seek");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

}  // namespace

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
  // RGB888 ignores the top byte: the PNG is opaque RGB.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGB888);
  if (!surface) {
    Log::Error("Cannot write " + path + ": " + SDL_GetError());
    return false;
  }
  // Encoded in memory, then written through Files, whose writes are checked to the last byte
  // and land under the real name only when complete.
  std::string png;
  SDL_RWops* out = MemoryWriter(png);
  const int rc = out ? IMG_SavePNG_RW(surface, out, 1) : -1;
  SDL_FreeSurface(surface);
  if (rc != 0 || png.empty()) {
    Log::Error("Cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  // Checked first, so a refused target leaves no new folder behind either.
  if (std::string why = Files::CheckWritableTarget(path, true); !why.empty()) {
    Log::Error("Cannot write " + path + ": " + why);
    return false;
  }
  const std::filesystem::path target(path);
  if (target.has_parent_path() && !Files::CreateDirectories(target.parent_path().string())) return false;
  if (!Files::WriteAllText(path, png, FileAccess::Shared)) return false;
  Log::Info("Screenshot written: " + path);
  return true;
}

}  // namespace qs
