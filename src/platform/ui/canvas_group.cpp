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
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    // Read in place, not gathered: this runs for every drawn UI element, every frame.
    bool stop = false;
    bool ended = false;
    t->sceneObject().ForEachComponent<CanvasGroup>([&](CanvasGroup& g) {
      if (!g.enabled()) return true;
      if (!fn(g)) {
        ended = true;
        return false;
      }
      stop = stop || g.ignoreParentGroups;
      return true;
    });
    if (ended || stop) return;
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
