// Base of everything that lives in a scene, and the weak reference game code holds to it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/loop/small_blocks.h"

namespace qs {

// Scene objects and components can be destroyed while others still point at them. Each
// carries a life token; an ObjRef sees the token expire and then reads as null, the way a
// destroyed object compares equal to none in the engine our game is written against.
//
// Objects, components and their tokens are made from SmallBlocks: an effect, a sound or a
// container made in play takes the memory of one destroyed before it.
class Object {
 public:
  Object() : life_(std::allocate_shared<char>(SmallBlockAllocator<char>(), 0)) {}
  static void* operator new(std::size_t size) { return SmallBlocks::Take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { SmallBlocks::Give(p, size); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  std::weak_ptr<char> LifeToken() const { return life_; }

 protected:
  // Called when the object is really destroyed (end of frame): references expire at once.
  void ExpireReferences() { life_.reset(); }

 private:
  std::shared_ptr<char> life_;
};

template <class T>
class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(std::nullptr_t) {}
  ObjRef(T* p) : ptr_(p) {
    if (p) token_ = p->LifeToken();
  }
  template <class U>
  ObjRef(const ObjRef<U>& other) : ObjRef(static_cast<T*>(other.get())) {}

  T* get() const { return (ptr_ && !token_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  bool operator==(const ObjRef& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> token_;
};

}  // namespace qs
