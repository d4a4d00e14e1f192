#include "platform/content/install_layout.h"

#include <filesystem>
#include <system_error>

// The data folder as seen from the folder of the installed program, set by the build from its
// install folders ("../share/quayside" for the usual bin/ and share/).
#ifndef QS_DATA_FROM_PROGRAM_DIR
#define QS_DATA_FROM_PROGRAM_DIR "../share/quayside"
#endif

namespace qs {

std::string InstallLayout::ProgramDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

const std::string& InstallLayout::InstalledDataDir() {
  static const std::string dir = [] {
    const std::string program = ProgramDir();
    if (program.empty()) return std::string();
    std::error_code ec;
    const std::filesystem::path data = (std::filesystem::path(program) / QS_DATA_FROM_PROGRAM_DIR).lexically_normal();
    if (!std::filesystem::is_directory(data, ec)) return std::string();
    std::string text = data.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }();
  return dir;
}

}  // namespace qs
