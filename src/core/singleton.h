// Singleton<T>: a scene component with one instance per loaded scene, found among the
// active objects or created on first use (and then given Init). It dies with its scene.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "platform/loop/runtime.h"

namespace qs {

std::string DemangledTypeName(const std::type_info& info);

template <class T>
class Singleton : public Component {
 public:
  static T* instance() {
    if (!_instance) _instance = FindObjectOfType<T>();
    if (!_instance) {
      SceneObject& o = NewObject(DemangledTypeName(typeid(T)));
      T& t = o.AddComponent<T>();
      _instance = &t;
      static_cast<Singleton<T>&>(t).Init();  // Init is protected in T
    }
    return _instance.get();
  }

 protected:
  // Called once on an instance that `instance` had to create.
  virtual void Init() {}

 private:
  static inline ObjRef<T> _instance;
};

}  // namespace qs
