// The page's packaged data: the data package (quayside.data, cmake/WebProgram.cmake) holds
// what an installed copy keeps in share/quayside, the assets and the version file, at
// /quayside. The program has no file of its own there.
#include "platform/content/install_layout.h"

namespace qs {

std::string InstallLayout::ProgramDir() { return {}; }

const std::string& InstallLayout::InstalledDataDir() {
  static const std::string dir = "/quayside";
  return dir;
}

}  // namespace qs
