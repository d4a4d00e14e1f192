/*
 * Both calls share one lookup that finds or builds a template's pool; prefilling is that lookup
 * with its result dropped.
 */
#include "effects/fx_pool.h"

#include "platform/loop/runtime.h"

namespace qs {

namespace {
ObjectPool& PoolOf(const Template& tmpl, int poolSize) {
  FXPool* self = FXPool::instance();
  auto it = self->fxPool.find(tmpl.id());
  if (it == self->fxPool.end()) {
    it = self->fxPool.emplace(tmpl.id(), ObjectPool(tmpl, true, poolSize, &self->transform())).first;
  }
  // Map entries do not move, so this reference survives the adding of other pools.
  return it->second;
}
}  // namespace

SceneObject* FXPool::getFXObject(const Template& tmpl, int poolSize) { return PoolOf(tmpl, poolSize).GetPooledObject(); }

void FXPool::Prefill(const Template& tmpl, int poolSize) { PoolOf(tmpl, poolSize); }

}  // namespace qs
