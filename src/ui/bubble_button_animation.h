// BubbleButtonAnimation: the look that scales the button itself. At rest it stands at
// scaleFactor of its size; selected it swells by a quarter with a small overshoot and shrinks
// back over 0.1 s when the selection leaves; pressed it sinks (scaleFactor applies twice there,
// so a pressed button stands at 0.5625 to 0.506 of its size); a click wobbles elastically for
// 0.8 s and fires 0.2 s into it.
#pragma once

#include <glm/vec3.hpp>

#include "ui/button_animation.h"

namespace qs {

class BubbleButtonAnimation : public ButtonAnimation {
 public:
  glm::vec3 pivotScale{1.0f};  // the resting scale, set on the first frame
  const float scaleFactor = 0.75f;

  void Start() override;

  Routine Idle() override;
  Routine Select() override;
  Routine Press() override;
  Routine Release() override;
  Routine Click() override;
};

}  // namespace qs
