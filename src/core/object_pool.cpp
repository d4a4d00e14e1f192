/*
 * Fills the pool with inactive copies at construction, then serves requests by scanning from the
 * front, so lower slots are reused first and the list grows only at its end.
 */
#include "core/object_pool.h"

#include "platform/loop/runtime.h"

namespace qs {

ObjectPool::ObjectPool(Template tmpl, bool grow, int pooledAmount, Transform* parent)
    : willGrow(grow), template_(std::move(tmpl)), parent_(parent) {
  for (int i = 0; i < pooledAmount; ++i) pooledObjects.emplace_back(&MakeCopy(true));
}

SceneObject& ObjectPool::MakeCopy(bool deactivate) {
  SceneObject& o = template_.Instantiate(parent_.get());
  if (deactivate) o.SetActive(false);
  return o;
}

SceneObject* ObjectPool::GetPooledObject() {
  for (auto& entry : pooledObjects) {
    SceneObject* o = entry.get();
    // An object awaiting destruction counts as gone, and its slot is refilled in place so dead
    // entries do not pile up.
    if (!o || o->destroyRequested()) {
      SceneObject& fresh = MakeCopy(true);
      entry = ObjRef<SceneObject>(&fresh);
      return &fresh;
    }
    if (!o->activeInHierarchy()) return o;
  }
  if (!willGrow) return nullptr;
  SceneObject& o = MakeCopy(false);
  pooledObjects.emplace_back(&o);
  return &o;
}

}  // namespace qs
