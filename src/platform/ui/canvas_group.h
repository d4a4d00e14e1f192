// Fade groups: one opacity and two input flags for a whole UI subtree. Views fade and lock
// themselves through them; the event system asks the effective flags before it delivers.
#pragma once

#include "platform/scene/component.h"

namespace qs {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;               // multiplies the opacity of everything below
  bool interactable = true;         // controls below accept input
  bool blocksRaycasts = true;       // graphics below can be hit by the pointer
  bool ignoreParentGroups = false;  // groups above this one have no say below it

  // The combined values for an object: the product of the enabled groups on it and above
  // it, and the flags false if any of those groups says false. A group with
  // ignoreParentGroups ends the walk upwards.
  static float EffectiveAlpha(const SceneObject& object);
  static bool EffectiveInteractable(const SceneObject& object);
  static bool EffectiveBlocksRaycasts(const SceneObject& object);
};

}  // namespace qs
