// GameVersion: the version and build (bundle) number the main menu shows, as read from
// version.json.
#pragma once

#include <string>
#include <utility>

#include "platform/content/json_fields.h"

namespace qs {

class GameVersion {
 public:
  std::string version;
  std::string bundle;

  GameVersion() = default;
  GameVersion(std::string v, std::string b) : version(std::move(v)), bundle(std::move(b)) {}

  bool operator==(const GameVersion&) const = default;

  template <class V>
  void VisitFields(V& v) {
    v("version", version);
    v("bundle", bundle);
  }
};

}  // namespace qs
