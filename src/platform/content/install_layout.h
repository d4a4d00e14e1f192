// Where an installed copy of the game keeps its packaged data: found from the running program's
// own file, so the same package works under any prefix (and from a DESTDIR staging folder).
#pragma once

#include <string>

namespace qs {

class InstallLayout {
 public:
  // The folder of the running program's file; empty when the system does not say (no /proc).
  static std::string ProgramDir();
  // The installed data folder (share/quayside beside the program's bin/) when it exists;
  // empty for a program run from its build folder, which keeps using the source tree's assets.
  // Worked out once per process: the program does not move while it runs.
  static const std::string& InstalledDataDir();
};

}  // namespace qs
