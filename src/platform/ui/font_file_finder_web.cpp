// FontLibrary's look-up of font files in the browser, which has no fontconfig: the DejaVu
// files the page's data package carries (cmake/WebProgram.cmake puts them in /fonts).
#include "platform/ui/font_library.h"

namespace qs {

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  if (pattern == kRegular) return "/fonts/DejaVuSans.ttf";
  if (pattern == kBold) return "/fonts/DejaVuSans-Bold.ttf";
  return {};
}

std::array<std::string, 2> FontLibrary::FindUiFontFiles() { return {FindFontFile(kRegular), FindFontFile(kBold)}; }

std::future<std::array<std::string, 2>> FontLibrary::StartFindingUiFontFiles() {
  std::promise<std::array<std::string, 2>> found;
  found.set_value(FindUiFontFiles());
  return found.get_future();
}

}  // namespace qs
