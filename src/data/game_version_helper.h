// GameVersionHelper: reads version.json once per runtime, on first use, and keeps the version
// (falling back to "0" / "0" when the file is missing or does not read). The build writes the
// file into its build folder, beside the program, so the file is looked for beside the running
// program first, then in the installed data folder (an installed program carries it there),
// else in the build folder the program was built in.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_version.h"

namespace qs {

class GameVersionHelper {
 public:
  static constexpr const char* fileName = "version.json";

  // The current runtime's instance, read on the first call. Main thread only.
  static GameVersionHelper& instance();
  // The current runtime looks only in this folder (tests; set it before the first instance());
  // an empty folder goes back to SearchFolders().
  static void SetFolderForTests(std::string folder);

  // The folders the file is looked for in, in order: the running program's own folder, then
  // the installed data folder when there is one, else the build folder. The first that holds
  // the file is the one read.
  static std::vector<std::string> SearchFolders();

  // A version file's text as a GameVersion (a missing member stays empty); nullopt when the
  // text is not a JSON object or a member is not a string.
  static std::optional<GameVersion> Parse(std::string_view text);

  GameVersion loadedData;

 private:
  GameVersionHelper() = default;
  void Init();
};

}  // namespace qs
