/*
 * Keeps parsed data assets in a service of the current runtime, with one map from type and name to
 * the asset and another from its address back to its name. Load reads a file only when the first
 * map has no answer; Add puts a ready asset into the same maps. One mutex guards this state and
 * stays held while a parser runs, because the parser may call Load again on the same thread for
 * the assets it points at.
 */
#include "platform/content/asset_store.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>

#include "platform/content/paths.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

using Key = std::pair<std::type_index, std::string>;

struct Entry {
  void* asset = nullptr;
  AssetStore::Deleter destroy = nullptr;
};

// The runtime's data assets.
struct Store {
  // Recursive: reading one asset loads the assets it points at.
  std::recursive_mutex mutex;
  // The type is part of the key, so one name can stand for two separate assets of different types.
  std::map<Key, Entry> assets;
  std::unordered_map<const void*, std::string> names;
  // Assets displaced by Add. Their entries in names stay, so NameOf still answers for pointers
  // handed out earlier.
  std::vector<Entry> retired;
  std::set<Key> loading;

  // Assets are destroyed in map order, not by who points at whom, so a deleter must not use
  // another asset. Emptying the containers afterwards keeps the destructor from destroying
  // anything twice after a Clear.
  void DestroyAll() {
    for (auto& [key, entry] : assets) entry.destroy(entry.asset);
    for (Entry& entry : retired) entry.destroy(entry.asset);
    assets.clear();
    retired.clear();
    names.clear();
    loading.clear();
  }
  ~Store() { DestroyAll(); }
};

Store& TheStore() { return Runtime::Current().Service<Store>(); }

}  // namespace

// Judges the text alone and does not look at the disk. Only a whole ".." step is refused: "a/../b"
// fails, while "a..b" passes.
bool AssetStore::IsValidName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // For "a/b" the steps are [0,1) and [2,3), then start becomes 4, past the size of 3, and the
  // loop ends.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string AssetStore::FilePath(const std::string& name) {
  return Paths::Join(Paths::Join(Paths::AssetsDir(), "data"), name + ".json");
}

void* AssetStore::Load(std::type_index type, const std::string& name, Parser parse, Deleter destroy) {
  Store& s = TheStore();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  Key key{type, name};
  // Comes before the name check and the file, so an asset stored by Add is found even when no file
  // exists for it.
  if (auto it = s.assets.find(key); it != s.assets.end()) return it->second.asset;
  if (!IsValidName(name)) {
    Log::Error("Invalid data asset name '" + name + "'");
    return nullptr;
  }
  const std::string path = FilePath(name);
  // If A points at B and B back at A, the inner Load of A arrives here, since A enters the map
  // only after its parse. It gets nullptr, which JsonTraits reads as a null pointer in B, and the
  // outer load goes on.
  if (s.loading.count(key) != 0) {
    Log::Error("Data asset " + path + " is reached again while it loads (assets in a circle)");
    return nullptr;
  }
  if (!Files::Exists(path)) {
    Log::Error("Data asset not found: " + path);
    return nullptr;
  }
  std::optional<std::string> text = Files::ReadAllText(path, kMaxFileBytes);
  if (!text) return nullptr;  // logged with the reason and the file's name
  s.loading.insert(key);
  std::string error;
  void* asset = parse(*text, error);
  // Unmarked on failure too. Failures are not cached, so a later Load tries the file again.
  s.loading.erase(key);
  if (asset == nullptr) {
    Log::Error("Cannot read data asset " + path + ": " + error);
    return nullptr;
  }
  s.assets[key] = Entry{asset, destroy};
  s.names[asset] = name;
  return asset;
}

// The store owns the asset from here on and will call destroy on it, so the same pointer must not
// be added twice.
void* AssetStore::Add(std::type_index type, const std::string& name, void* asset, Deleter destroy) {
  if (asset == nullptr) return nullptr;
  Store& s = TheStore();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  Key key{type, name};
  if (auto it = s.assets.find(key); it != s.assets.end()) {
    s.retired.push_back(it->second);
    s.assets.erase(it);
  }
  s.assets[key] = Entry{asset, destroy};
  s.names[asset] = name;
  return asset;
}

std::vector<std::string> AssetStore::NamesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  if (!folder.empty() && !IsValidName(folder)) {
    Log::Error("Invalid data folder name '" + folder + "'");
    return {};
  }
  const std::string dir = Paths::Join(Paths::Join(Paths::AssetsDir(), "data"), folder);
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    Log::Error("Data folder not found: " + dir);
    return {};
  }
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : it) {
    if (entry.path().extension() == ".json" && entry.is_regular_file(ec)) {
      files.push_back(entry.path().filename().string());
    }
  }
  // By file name, so "a-b.json" comes before "a.json" exactly as a file listing shows them.
  std::sort(files.begin(), files.end());
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const std::string& file : files) {
    // Cuts the five characters of ".json". This waits until after the sort, because bare "a" would
    // come before "a-b".
    std::string stem = file.substr(0, file.size() - 5);
    // The folder goes back in front because Load takes names relative to the data folder.
    names.push_back(folder.empty() ? stem : Paths::Join(folder, stem));
  }
  return names;
}

std::string AssetStore::NameOf(const void* asset) {
  Store& s = TheStore();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  auto it = s.names.find(asset);
  return it == s.names.end() ? std::string() : it->second;
}

void AssetStore::Clear() {
  Store& s = TheStore();
  std::lock_guard<std::recursive_mutex> lock(s.mutex);
  s.DestroyAll();
}

}  // namespace qs
