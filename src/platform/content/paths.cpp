#include "platform/content/paths.h"

#include <cstdlib>
#include <mutex>

#include "platform/content/install_layout.h"

namespace qs {
namespace {

std::mutex& OverrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& Override() {
  static std::string dir;
  return dir;
}

}  // namespace

std::string Paths::AssetsDir() {
  {
    std::lock_guard<std::mutex> lock(OverrideMutex());
    if (!Override().empty()) return Override();
  }
  if (const char* env = std::getenv("QUAYSIDE_ASSETS"); env != nullptr && *env != '\0') return env;
  if (const std::string& installed = InstallLayout::InstalledDataDir(); !installed.empty()) return installed;
  return QS_ASSETS_DIR;
}

void Paths::SetAssetsDir(std::string dir) {
  std::lock_guard<std::mutex> lock(OverrideMutex());
  Override() = std::move(dir);
}

std::string Paths::Join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

}  // namespace qs
