// Where the packaged, read-only game data lives (assets/), and joining of path pieces.
#pragma once

#include <string>
#include <string_view>

namespace qs {

class Paths {
 public:
  // The packaged data folder: the folder set by SetAssetsDir in the current runtime, else
  // $QUAYSIDE_ASSETS, else the installed data folder beside the program (InstallLayout), else
  // the source tree's assets/ that the build was configured with (a program run from its build
  // folder).
  static std::string AssetsDir();
  // Overrides AssetsDir for the current runtime (tests point it at their own data); an empty
  // dir removes the override.
  static void SetAssetsDir(std::string dir);

  // a + "/" + b with exactly one separator between them. Unlike std::filesystem's operator/,
  // an absolute b does not replace a: a name taken from a file never escapes its folder this way.
  static std::string Join(std::string_view a, std::string_view b);
};

}  // namespace qs
