// FontLibrary's look-up of font files in the browser, which has no fontconfig: the DejaVu
// files the page's data package carries (cmake/WebProgram.cmake puts them in /fonts).
#include "platform/ui/font_library.h"

namespace qs {

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  if (pattern == kRegular) return "/fonts/DejaVuSans.ttf";
  if (pattern == kBold) return "/fonts/DejaVuSans-Bold.ttf";
  return {};
}

}  // namespace qs
