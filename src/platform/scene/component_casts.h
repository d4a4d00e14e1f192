// Component look-ups by type without dynamic_cast on the hot paths. Every component class gets a
// small number the first time it is named (ClassId<T>), and each component records its
// own class when it is added to an object. Whether a component of class A is also a B, and where
// its B part lies, is asked of dynamic_cast once per pair of classes and remembered here (one
// table per scene, as scenes are only touched from the frame-loop thread).
//
//   Rigidbody2D* rb = casts.As<Rigidbody2D>(component);  // a table read, not a walk of the RTTI
//
// A component whose class was never recorded (made outside AddComponent) falls back to
// dynamic_cast, so the answer is always the one dynamic_cast gives.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

namespace qs {

class Component;

namespace detail {
uint32_t NewClassId();  // 1, 2, 3...: thread-safe, never reused
}

template <class T>
uint32_t ClassId() {
  static const uint32_t id = detail::NewClassId();
  return id;
}

class ComponentCasts {
 public:
  // `c` as a T, or null when it is not one; `classId` is c's own class (0: not known).
  template <class T>
  T* As(Component* c, uint32_t classId) {
    if constexpr (std::is_same_v<T, Component>) {
      return c;
    } else {
      if (classId == 0) return dynamic_cast<T*>(c);
      const uint32_t to = ClassId<T>();
      int32_t offset = Find(classId, to);
      if (offset == kUnknown) offset = Learn(classId, to, c, dynamic_cast<T*>(c));
      if (offset == kNotA) return nullptr;
      return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
    }
  }

 private:
  static constexpr int32_t kUnknown = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kNotA = kUnknown + 1;

  int32_t Find(uint32_t from, uint32_t to) const {
    if (from >= rows_.size()) return kUnknown;
    const std::vector<int32_t>& row = rows_[from];
    return to < row.size() ? row[to] : kUnknown;
  }
  int32_t Learn(uint32_t from, uint32_t to, const Component* c, const void* cast);

  std::vector<std::vector<int32_t>> rows_;  // [own class][asked class]: byte offset, or a marker
};

}  // namespace qs
