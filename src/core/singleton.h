// Singleton<T>: a scene component with one instance per loaded scene, found among the
// active objects or created on first use (and then given Init). It dies with its scene; the
// instance found is remembered by the current runtime, never across runtimes. The object made
// is named T::OBJECT_NAME when T has one, else after T's full type name.
//
//   class FXPool : public Singleton<FXPool> { ... };   FXPool::instance()->...
//
// A component that finds or builds its one instance another way (from a template, or only
// ever found) remembers it the same way, in RememberedInstance<T>().
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/loop/runtime.h"

namespace qs {

std::string DemangledTypeName(const std::type_info& info);

namespace singleton_detail {
template <class T>
struct Remembered {
  ObjRef<T> instance;
};
}  // namespace singleton_detail

// The instance of T the current runtime remembers: a weak reference, null until one is set
// and once that object is destroyed.
template <class T>
ObjRef<T>& RememberedInstance() {
  return Runtime::Current().Service<singleton_detail::Remembered<T>>().instance;
}

template <class T>
class Singleton : public Component {
 public:
  static T* instance() {
    ObjRef<T>& cached = RememberedInstance<T>();
    if (!cached) cached = FindObjectOfType<T>();
    if (!cached) {
      SceneObject& o = NewObject(ObjectName());
      T& t = o.AddComponent<T>();
      cached = &t;
      static_cast<Singleton<T>&>(t).Init();  // Init may be protected in T
    }
    return cached.get();
  }

 protected:
  // Called once on an instance that `instance` had to create.
  virtual void Init() {}

 private:
  static std::string ObjectName() {
    if constexpr (requires { T::OBJECT_NAME; }) {
      return T::OBJECT_NAME;
    } else {
      return DemangledTypeName(typeid(T));
    }
  }
};

}  // namespace qs
