// The UI's fonts: DejaVu Sans (regular and bold) found through fontconfig (in the browser, the
// files bundled with the page) and opened with SDL_ttf once per pixel size in each runtime.
// Needs no window; main thread only, like all UI drawing.
#pragma once

#include <string>

struct _TTF_Font;

namespace qs {

class FontLibrary {
 public:
  static constexpr const char* kRegular = "DejaVu Sans";
  static constexpr const char* kBold = "DejaVu Sans:bold";
  static constexpr int kMaxPixelSize = 1000;  // a bigger request is clamped

  // The font file fontconfig chooses for a pattern; empty when it finds none.
  static std::string FindFontFile(const std::string& pattern);
  // The face at this pixel size, cached; null when it can't be found or opened (logged once).
  static _TTF_Font* Get(bool bold, int pixelSize);
  // Closes every face the current runtime cached (labels open what they need again).
  static void Clear();
};

}  // namespace qs
