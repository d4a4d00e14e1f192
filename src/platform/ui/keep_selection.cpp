/*
 * Walks from the object up to its root; a disabled marker is passed over, and null gives false.
 */
#include "platform/ui/keep_selection.h"

#include "platform/scene/scene_object.h"

namespace qs {

bool KeepSelection::Applies(const SceneObject* object) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    if (auto* k = t->sceneObject().GetComponent<KeepSelection>(); k && k->enabled()) return true;
  }
  return false;
}

}  // namespace qs
