/*
 * Walks from the object up to its root and fails at the first enabled mask whose rectangle lacks
 * the point; a mask on an object without a UiRect clips nothing here.
 */
#include "platform/ui/rect_mask.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/ui_rect.h"

namespace qs {

bool RectMask::PassesMasks(const SceneObject& object, glm::vec2 screenPoint, const Camera* camera) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    auto* mask = t->sceneObject().GetComponent<RectMask>();
    if (!mask || !mask->enabled()) continue;
    auto* rect = dynamic_cast<const UiRect*>(t);
    if (rect && !rect->ContainsScreenPoint(screenPoint, camera)) return false;
  }
  return true;
}

}  // namespace qs
