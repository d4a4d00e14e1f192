// Named collision layers (the scene object's layer() is an index into this table) and layer
// masks built from names. The table is process-wide, like the project settings it stands for.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qs {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;

  // Names slot `index`; layer 0 is always "Default". Refused (logged) for a bad index, an
  // empty name or a name another slot already has. Naming a slot again with its own name is fine.
  static bool Define(int index, std::string_view name);
  // The index of a named layer, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" for an unnamed or invalid one.
  static std::string LayerToName(int layer);
};

class LayerMask {
 public:
  // The bit mask of the named layers; unknown names add nothing (and are warned about).
  static int GetMask(std::initializer_list<std::string_view> names);
  // The bit of one layer index, 0 for an invalid index.
  static int Bit(int layer);
  static bool Contains(int mask, int layer) { return (Bit(layer) & mask) != 0; }
};

}  // namespace qs
