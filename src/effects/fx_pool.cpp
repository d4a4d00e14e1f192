#include "effects/fx_pool.h"

#include "platform/loop/runtime.h"

namespace qs {

SceneObject* FXPool::getFXObject(const Template& tmpl, int poolSize) {
  FXPool* self = instance();
  auto it = self->fxPool.find(tmpl.id());
  if (it == self->fxPool.end()) {
    it = self->fxPool.emplace(tmpl.id(), ObjectPool(tmpl, true, poolSize, &self->transform())).first;
  }
  return it->second.GetPooledObject();
}

}  // namespace qs
