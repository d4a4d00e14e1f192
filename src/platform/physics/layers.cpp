/*
 * Keeps the current runtime's layer names and turns them into indices and bit masks. Define keeps
 * the names unique, so NameToLayer has at most one answer; GetMask looks names up through it and
 * joins their bits.
 */
#include "platform/physics/layers.h"

#include <array>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime's layer names.
struct LayerNames {
  std::array<std::string, Layers::kCount> names = [] {
    std::array<std::string, Layers::kCount> t;
    t[Layers::kDefault] = "Default";
    return t;
  }();
};

std::array<std::string, Layers::kCount>& Table() { return Runtime::Current().Service<LayerNames>().names; }

}  // namespace

bool Layers::Define(int index, std::string_view name) {
  if (index < 0 || index >= kCount) {
    Log::Error("Layer index " + std::to_string(index) + " is out of range");
    return false;
  }
  if (name.empty()) {
    Log::Error("A layer needs a name");
    return false;
  }
  auto& table = Table();
  // Checked before the two refusals below: it lets layer 0 be defined as "Default" again, and the
  // duplicate search would otherwise find this very slot.
  if (table[static_cast<size_t>(index)] == name) return true;
  if (index == kDefault) {
    Log::Error("Layer 0 is the Default layer and cannot be renamed");
    return false;
  }
  if (NameToLayer(name) >= 0) {
    Log::Error("Layer name '" + std::string(name) + "' is already used by layer " + std::to_string(NameToLayer(name)));
    return false;
  }
  table[static_cast<size_t>(index)] = std::string(name);
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so an empty name would match the first of them.
  if (name.empty()) return -1;
  const auto& table = Table();
  for (int i = 0; i < kCount; ++i) {
    if (table[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Table()[static_cast<size_t>(layer)];
}

int LayerMask::Bit(int layer) {
  if (layer < 0 || layer >= Layers::kCount) return 0;
  // Shifted as unsigned because layer 31 lands on the sign bit; its mask is a negative int, so
  // test masks against 0 with !=, not >.
  return static_cast<int>(1u << static_cast<unsigned>(layer));
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  unsigned mask = 0;
  for (std::string_view name : names) {
    int layer = Layers::NameToLayer(name);
    if (layer < 0) {
      Log::Warning("No collision layer named '" + std::string(name) + "'");
      continue;
    }
    // Layers 0 and 5 give 1 | 32 = 33; a repeated name changes nothing.
    mask |= static_cast<unsigned>(Bit(layer));
  }
  return static_cast<int>(mask);
}

}  // namespace qs
