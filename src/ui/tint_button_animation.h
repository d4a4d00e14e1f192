// TintButtonAnimation: the look that fades the colour of the button's target graphic to the
// button's normal, highlighted (selected) and pressed colours over the button's fade duration.
// A click fires at once and shows the pressed colour.
#pragma once

#include "platform/render/color.h"
#include "ui/button_animation.h"

namespace qs {

class TintButtonAnimation : public ButtonAnimation {
 public:
  void Start() override;

  Routine Idle() override;
  Routine Select() override;
  Routine Press() override;
  Routine Release() override;
  Routine Click() override;

 private:
  // Fades from the graphic's current colour to `target` over animationTime, whatever the state.
  Routine FadeTo(Color target);
  // Fades to the colour of a state and holds while it lasts.
  Routine FadeAndHold(state s, Color target);
};

}  // namespace qs
