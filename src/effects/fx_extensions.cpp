/*
 * Null-tolerant helpers over presets and pools: one forwards a raise to its preset, the others
 * take a pooled copy, parent it and switch it on, the list form choosing a template before handing
 * over to the single form.
 */
#include "effects/fx_extensions.h"

#include <algorithm>

#include "effects/fx_pool.h"
#include "effects/fxso.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/scene/scene_object.h"

namespace qs::ExtensionMethods {

float RaiseFX(FXSO* fx, const glm::vec3& position, const glm::quat& rotation, Transform* parent, float scale) {
  if (!fx) return 0;
  return fx->Raise(position, rotation, parent, scale);
}

SceneObject* InstanceFromPool(const Template& tmpl, int poolSize, Transform* parent) {
  SceneObject* copy = FXPool::getFXObject(tmpl, poolSize);
  if (!copy) return nullptr;
  copy->transform().SetParent(parent, true);
  copy->SetActive(true);
  return copy;
}

SceneObject* InstanceFromPool(const std::vector<Template>& templates, int maxIndex, int poolSize, Transform* parent) {
  if (templates.empty()) {
    Log::Error("InstanceFromPool: no templates to choose from");
    return nullptr;
  }
  // With three templates, a maxIndex of 5 gives k = 3 and an index from 0 to 2; -1 gives k = 0,
  // which takes index 0 without a draw.
  const int k = std::clamp(maxIndex, 0, static_cast<int>(templates.size()));
  const int index = k == 0 ? 0 : Random::Range(0, k);
  return InstanceFromPool(templates[static_cast<size_t>(index)], poolSize, parent);
}

}  // namespace qs::ExtensionMethods
