// The type-erased store behind Resources: data assets keyed by type and resource name, read
// once per runtime from <assets>/data/<name>.json and owned by that runtime (or until Clear). The JSON serializer reaches it
// directly (asset pointers are saved as names), so it must not depend on the serializer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace qs {

class AssetStore {
 public:
  // Builds a new asset from the text of its file; nullptr (and the reason in error) on failure.
  using Parser = void* (*)(std::string_view text, std::string& error);
  using Deleter = void (*)(void* asset);
  // The largest data asset file read; a bigger one is refused with an error.
  static constexpr size_t kMaxFileBytes = 16u << 20;

  // The cached asset of this type and name, else the one read from its file now; nullptr
  // (after logging an error that names the file) when the file is missing or unreadable.
  static void* Load(std::type_index type, const std::string& name, Parser parse, Deleter destroy);
  // Stores an asset made in code under a name. One already stored under that name stays alive
  // (others may still point at it) but is no longer found.
  static void* Add(std::type_index type, const std::string& name, void* asset, Deleter destroy);
  // Resource names of the *.json files directly in a data folder ("" = the data folder
  // itself), sorted by file name.
  static std::vector<std::string> NamesIn(const std::string& folder);
  // The resource name an asset was loaded or added under; empty for anything else.
  static std::string NameOf(const void* asset);
  // <assets>/data/<name>.json
  static std::string FilePath(const std::string& name);
  // Names are relative paths inside the data folder: no leading '/', no ".." step, no '\\'.
  static bool IsValidName(std::string_view name);
  // Destroys every asset of the current runtime (pointers handed out before become invalid).
  static void Clear();
};

}  // namespace qs
