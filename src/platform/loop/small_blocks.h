// SmallBlocks: memory for what a steady frame makes and drops over and over (coroutine frames,
// routine records, scene objects and components, their life tokens). Blocks come in 64-byte
// size classes and go back onto a free list of the thread that gives them back, so making one
// after another of its class has gone reaches no heap. Larger blocks (over 4 KB) go straight to
// the heap, and nothing on the lists is returned before the thread ends. Sanitizer builds pass
// everything through to the heap, so a block used after it was given back is still caught.
#pragma once

#include <cstddef>
#include <vector>

namespace qs {

struct SmallBlocks {
  static void* Take(std::size_t size);
  static void Give(void* p, std::size_t size) noexcept;
  static std::size_t FreeBlocks();  // blocks on the calling thread's lists (for tests)
};

// What std::allocate_shared makes a shared object and its reference counts from.
template <class T>
struct SmallBlockAllocator {
  using value_type = T;
  SmallBlockAllocator() = default;
  template <class U>
  SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(SmallBlocks::Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { SmallBlocks::Give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const SmallBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// A list whose storage comes from SmallBlocks (a scene object's components).
template <class T>
using SmallBlockVector = std::vector<T, SmallBlockAllocator<T>>;

}  // namespace qs
