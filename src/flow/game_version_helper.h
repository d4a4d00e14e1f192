// GameVersionHelper: reads <assets>/version.json once, on first use, and keeps the version
// (falling back to "0" / "0" when the file is missing or does not read).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "flow/game_version.h"

namespace qs {

class GameVersionHelper {
 public:
  static constexpr const char* fileName = "version.json";

  // The one instance, read on the first call. Main thread only.
  static GameVersionHelper& instance();
  // Forgets the instance, so the next instance() reads the file again (tests).
  static void ResetForTests();

  // A version file's text as a GameVersion (a missing member stays empty); nullopt when the
  // text is not a JSON object or a member is not a string.
  static std::optional<GameVersion> Parse(std::string_view text);

  GameVersion loadedData;

 private:
  GameVersionHelper() = default;
  void Init();
};

}  // namespace qs
