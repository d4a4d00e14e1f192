// Content by resource name: data assets (plain structs with VisitFields, read once from
// <assets>/data/<name>.json and shared by pointer for the whole run). They belong to the
// current Runtime: a fresh runtime reads them afresh.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/content/asset_store.h"
#include "platform/content/json_fields.h"

namespace qs {

class Resources {
 public:
  // The data asset "<name>" ("Timetables/Day" is data/Timetables/Day.json), the same pointer on
  // every call; nullptr after an error naming the file when it is missing or does not read.
  template <HasVisitFields T>
  static T* Load(const std::string& name) {
    return static_cast<T*>(AssetStore::Load(typeid(T), name, &json_detail::ParseNew<T>, &json_detail::Destroy<T>));
  }

  // Every data asset directly in a folder, ordered by file name; files that fail are skipped
  // (each logged).
  template <HasVisitFields T>
  static std::vector<T*> LoadAll(const std::string& folder) {
    std::vector<T*> assets;
    for (const std::string& name : AssetStore::NamesIn(folder)) {
      if (T* asset = Load<T>(name)) assets.push_back(asset);
    }
    return assets;
  }

  // An asset built in code (tests, generated content), found by Load<T>(name) from now on.
  template <class T>
  static T* Register(const std::string& name, std::unique_ptr<T> asset) {
    return static_cast<T*>(AssetStore::Add(typeid(T), name, asset.release(), &json_detail::Destroy<T>));
  }

  // The resource name an asset was loaded or registered under; empty when it has none.
  static std::string NameOf(const void* asset) { return AssetStore::NameOf(asset); }

  // Drops every asset of the current runtime. Pointers handed out earlier become invalid.
  static void Clear() { AssetStore::Clear(); }

  // ---- Template objects --------------------------------------------------------------------
  // Named builder functions (qs::Template, platform/scene/template.h) are registered and
  // looked up here too, so content finds everything by name in one place. Their Register /
  // Instantiate look-ups go in this spot.
};

}  // namespace qs
