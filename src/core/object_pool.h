// A growable pool of copies of one template. A copy is free while its object is inactive
// and busy while active; copies return by deactivating themselves.
#pragma once

#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"

namespace qs {

class ObjectPool {
 public:
  ObjectPool(Template tmpl, bool willGrow, int pooledAmount, Transform* parent);

  // The first free copy (a destroyed one is replaced by a fresh, inactive copy); when all
  // are busy, a new active copy if the pool may grow, else null. Never activates a copy.
  SceneObject* GetPooledObject();

  bool willGrow = true;
  std::vector<ObjRef<SceneObject>> pooledObjects;

 private:
  SceneObject& MakeCopy(bool deactivate);

  Template template_;
  ObjRef<Transform> parent_;
};

}  // namespace qs
