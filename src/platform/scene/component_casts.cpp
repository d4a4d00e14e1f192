#include "platform/scene/component_casts.h"

#include <atomic>

namespace qs {
namespace detail {

uint32_t NewClassId() {
  // Ids are type metadata, like the RTTI they stand for: the same in every runtime of the process.
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace detail

int32_t ComponentCasts::Learn(uint32_t from, uint32_t to, const Component* c, const void* cast) {
  if (from >= rows_.size()) rows_.resize(from + 1);
  std::vector<int32_t>& row = rows_[from];
  if (to >= row.size()) row.resize(to + 1, kUnknown);
  // Within one most-derived class the parts always lie at the same place.
  row[to] = cast ? static_cast<int32_t>(static_cast<const char*>(cast) - reinterpret_cast<const char*>(c)) : kNotA;
  return row[to];
}

}  // namespace qs
