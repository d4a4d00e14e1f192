#include "platform/ui/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// A window resize walks through many sizes; past this many faces the cache starts over.
constexpr size_t kMaxCachedFaces = 48;

// The runtime's open faces. SDL_ttf counts its starts, so each runtime starts and quits it.
struct FaceCache {
  bool ttfReady = false;
  bool ttfFailed = false;
  std::future<std::array<std::string, 2>> ahead;  // FindFilesAhead's look-up, until Get takes it
  std::string files[2];
  bool lookedUp[2] = {false, false};
  bool reported[2] = {false, false};
  std::map<std::pair<bool, int>, TTF_Font*> faces;

  ~FaceCache() {
    for (auto& [key, font] : faces) TTF_CloseFont(font);
    faces.clear();
    if (ttfReady) TTF_Quit();
  }
};

FaceCache& Cache() { return Runtime::Current().Service<FaceCache>(); }

bool EnsureTtf(FaceCache& c) {
  if (c.ttfReady) return true;
  if (c.ttfFailed) return false;
  if (TTF_Init() != 0) {
    c.ttfFailed = true;
    Log::Error(std::string("Text can't be drawn: SDL_ttf failed to start: ") + TTF_GetError());
    return false;
  }
  c.ttfReady = true;
  return true;
}

// Both files at once: one reading of fontconfig's configuration serves the two.
void TakeFiles(FaceCache& c) {
  std::array<std::string, 2> files = c.ahead.valid() ? c.ahead.get() : FontLibrary::FindUiFontFiles();
  for (int style = 0; style < 2; ++style) {
    if (c.lookedUp[style]) continue;
    c.lookedUp[style] = true;
    c.files[style] = std::move(files[static_cast<size_t>(style)]);
  }
}

}  // namespace

void FontLibrary::FindFilesAhead() {
  FaceCache& c = Cache();
  if (c.ahead.valid() || c.lookedUp[0] || c.lookedUp[1]) return;
  c.ahead = StartFindingUiFontFiles();
}

_TTF_Font* FontLibrary::Get(bool bold, int pixelSize) {
  FaceCache& c = Cache();
  if (!EnsureTtf(c)) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  auto key = std::make_pair(bold, pixelSize);
  if (auto it = c.faces.find(key); it != c.faces.end()) return it->second;

  int style = bold ? 1 : 0;
  if (!c.lookedUp[style]) TakeFiles(c);
  const std::string& file = c.files[style];
  TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    if (!c.reported[style]) {
      c.reported[style] = true;
      Log::Error(std::string("Font '") + (bold ? kBold : kRegular) + "' can't be opened" +
                 (file.empty() ? std::string(" (fontconfig found no file)") : " from " + file + ": " + TTF_GetError()));
    }
    return nullptr;
  }
  if (c.faces.size() >= kMaxCachedFaces) Clear();
  c.faces[key] = font;
  return font;
}

void FontLibrary::Clear() {
  FaceCache& c = Cache();
  for (auto& [key, font] : c.faces) TTF_CloseFont(font);
  c.faces.clear();
}

}  // namespace qs
