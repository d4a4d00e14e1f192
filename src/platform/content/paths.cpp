/*
 * Finds the assets folder by trying the current runtime's override, then the environment, the
 * installed folder and the built-in path, and joins path pieces with a single slash.
 */
#include "platform/content/paths.h"

#include <cstdlib>
#include <mutex>

#include "platform/content/install_layout.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime's choice of assets folder.
struct AssetsOverride {
  std::mutex mutex;
  std::string dir;
};

}  // namespace

std::string Paths::AssetsDir() {
  // Without a current runtime there is no override to ask, and the search goes on with the
  // environment.
  if (Runtime* rt = Runtime::CurrentOrNull()) {
    AssetsOverride& o = rt->Service<AssetsOverride>();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (!o.dir.empty()) return o.dir;
  }
  if (const char* env = std::getenv("QUAYSIDE_ASSETS"); env != nullptr && *env != '\0') return env;
  if (const std::string& installed = InstallLayout::InstalledDataDir(); !installed.empty()) return installed;
  return QS_ASSETS_DIR;
}

void Paths::SetAssetsDir(std::string dir) {
  AssetsOverride& o = Runtime::Current().Service<AssetsOverride>();
  std::lock_guard<std::mutex> lock(o.mutex);
  o.dir = std::move(dir);
}

std::string Paths::Join(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  std::string out(a);
  // A root "/" keeps its slash in the trimming above, so "/" and "x" give "/x", while "a//" and
  // "/b" give "a/b".
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

}  // namespace qs
