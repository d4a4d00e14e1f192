// The UI's fonts: DejaVu Sans (regular and bold) found through fontconfig (in the browser, the
// files bundled with the page) and opened with SDL_ttf once per pixel size in each runtime.
// Needs no window; main thread only, like all UI drawing.
#pragma once

#include <array>
#include <future>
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
  // The regular and bold files, in that order, from one reading of fontconfig's configuration
  // (reading it is most of a look-up's cost).
  static std::array<std::string, 2> FindUiFontFiles();
  // FindUiFontFiles on a thread of its own; in a process that is still one thread, in a forked
  // helper instead (it stays one thread); in the browser, at once.
  static std::future<std::array<std::string, 2>> StartFindingUiFontFiles();
  // Starts looking up the current runtime's two files (StartFindingUiFontFiles), so that the
  // first text laid out need not wait for fontconfig (a fifth of a headless start); Get takes
  // them from there. Main thread; a second call does nothing.
  static void FindFilesAhead();
  // The face at this pixel size, cached; null when it can't be found or opened (logged once).
  static _TTF_Font* Get(bool bold, int pixelSize);
  // Closes every face the current runtime cached (labels open what they need again).
  static void Clear();
};

}  // namespace qs
