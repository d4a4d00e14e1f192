#include "platform/loop/small_blocks.h"

#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define QS_SMALL_BLOCKS_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QS_SMALL_BLOCKS_PASS_THROUGH 1
#endif
#endif

namespace qs {

#ifndef QS_SMALL_BLOCKS_PASS_THROUGH
namespace {

constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 64;  // blocks up to 4 KB

struct FreeBlock {
  FreeBlock* next;
};

// One thread's free lists. Blocks given back after the lists are gone (a record released by
// a static's destructor at exit) go to the heap.
struct FreeLists {
  FreeBlock* head[kClasses] = {};
  std::size_t count = 0;
  bool gone = false;
  ~FreeLists() {
    for (auto*& h : head) {
      while (h) ::operator delete(std::exchange(h, h->next));
    }
    count = 0;
    gone = true;
  }
};
thread_local FreeLists t_free;

std::size_t ClassOf(std::size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }

}  // namespace
#endif

void* SmallBlocks::Take(std::size_t size) {
#ifndef QS_SMALL_BLOCKS_PASS_THROUGH
  const std::size_t c = ClassOf(size);
  if (c <= kClasses) {
    // Always the whole class: the block may be given back on another thread's lists.
    if (FreeBlock* b = t_free.gone ? nullptr : t_free.head[c - 1]) {
      t_free.head[c - 1] = b->next;
      --t_free.count;
      return b;
    }
    return ::operator new(c * kGrain);
  }
#endif
  return ::operator new(size);
}

void SmallBlocks::Give(void* p, std::size_t size) noexcept {
  if (!p) return;
#ifndef QS_SMALL_BLOCKS_PASS_THROUGH
  const std::size_t c = ClassOf(size);
  if (c <= kClasses && !t_free.gone) {
    auto* b = static_cast<FreeBlock*>(p);
    b->next = t_free.head[c - 1];
    t_free.head[c - 1] = b;
    ++t_free.count;
    return;
  }
#else
  (void)size;
#endif
  ::operator delete(p);
}

std::size_t SmallBlocks::FreeBlocks() {
#ifndef QS_SMALL_BLOCKS_PASS_THROUGH
  return t_free.count;
#else
  return 0;
#endif
}

}  // namespace qs
