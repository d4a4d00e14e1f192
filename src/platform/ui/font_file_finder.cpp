// FontLibrary's look-up of font files natively: fontconfig. The browser's bundled files are in
// font_file_finder_web.cpp.
#include <fontconfig/fontconfig.h>

#include "platform/ui/font_library.h"

namespace qs {

std::string FontLibrary::FindFontFile(const std::string& pattern) {
  // A configuration of our own, freed after the look-up: fontconfig's implicit global one is
  // never released (short of FcFini, which would pull it from under other users).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) {
    FcConfigDestroy(config);
    return {};
  }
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
  FcConfigDestroy(config);
  return path;
}

}  // namespace qs
