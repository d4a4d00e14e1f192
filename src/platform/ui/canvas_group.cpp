#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// Visits the enabled groups from the object upwards, until one ignores its parents or fn
// asks to stop (returns false).
template <class F>
void WalkGroups(const SceneObject& object, F&& fn) {
  std::vector<CanvasGroup*> groups;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    groups.clear();
    t->sceneObject().GetComponents(groups);
    bool stop = false;
    for (CanvasGroup* g : groups) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float a = 1.0f;
  WalkGroups(object, [&](const CanvasGroup& g) {
    a *= std::clamp(g.alpha, 0.0f, 1.0f);
    return true;
  });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
  bool result = true;
  WalkGroups(object, [&](const CanvasGroup& g) {
    result = g.interactable;
    return result;
  });
  return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
  bool result = true;
  WalkGroups(object, [&](const CanvasGroup& g) {
    result = g.blocksRaycasts;
    return result;
  });
  return result;
}

}  // namespace qs
