// FontLibrary's look-up of font files natively: fontconfig. The browser's bundled files are in
// font_file_finder_web.cpp.
#include <fontconfig/fontconfig.h>

#include "platform/ui/font_library.h"

namespace qs {

namespace {

std::string Match(FcConfig* config, const char* pattern) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  if (!pat) return {};
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}

// A configuration of our own, freed after the look-ups: fontconfig's implicit global one is never
// released (short of FcFini, which would pull it from under other users).
struct OwnConfig {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~OwnConfig() {
    if (config) FcConfigDestroy(config);
  }
};

}  // namespace

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  OwnConfig own;
  return own.config ? Match(own.config, pattern.c_str()) : std::string();
}

std::array<std::string, 2> FontLibrary::FindUiFontFiles() {
  OwnConfig own;
  if (!own.config) return {};
  return {Match(own.config, kRegular), Match(own.config, kBold)};
}

std::future<std::array<std::string, 2>> FontLibrary::StartFindingUiFontFiles() {
  return std::async(std::launch::async, &FontLibrary::FindUiFontFiles);
}

}  // namespace qs
