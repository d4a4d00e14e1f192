/*
 * Gives each button state its picture and label height, then waits: on Hold for Idle, Select and
 * Press, for one frame for Release and Click. Start must run first, since it finds the image and
 * label and records the resting height the two picture setters work from.
 */
#include "ui/sprite_swap_button_animation.h"

#include "effects/fx_extensions.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace qs {

void SpriteSwapButtonAnimation::Start() {
  animationTime = 0.1f;
  buttonImage = GetComponent<UiImage>();
  buttonText = GetComponentInChildren<TextLabel>();
  if (TextLabel* label = buttonText.get()) innerTextVerticalPivot = label->transform().localPosition().y;
}

void SpriteSwapButtonAnimation::SetLabelHeight(float y) {
  TextLabel* label = buttonText.get();
  if (!label) return;
  const glm::vec3 p = label->transform().localPosition();
  label->transform().SetLocalPosition({p.x, y, p.z});
}

void SpriteSwapButtonAnimation::SetReleasedImage() {
  if (UiImage* image = buttonImage.get()) image->sprite = releasedImage;
  SetLabelHeight(innerTextVerticalPivot);
}

void SpriteSwapButtonAnimation::SetPressedImage() {
  if (UiImage* image = buttonImage.get()) image->sprite = pressedImage;
  // Measured from the stored resting height, not the current one, so repeated presses do not sink
  // the label further: from 20 with an offset of 8 it is 12 each time.
  SetLabelHeight(innerTextVerticalPivot - innerTextPressedOffset);
}

Routine SpriteSwapButtonAnimation::Idle() {
  SetReleasedImage();
  Routine hold = Hold(state::Idle);
  co_await hold;
}

Routine SpriteSwapButtonAnimation::Select() {
  SetReleasedImage();
  Routine hold = Hold(state::Select);
  co_await hold;
}

Routine SpriteSwapButtonAnimation::Press() {
  ExtensionMethods::RaiseFX(buttonClickFX, transform().position(), glm::quat(1, 0, 0, 0), nullptr, 1.0f);
  SetPressedImage();
  Routine hold = Hold(state::Press);
  co_await hold;
}

Routine SpriteSwapButtonAnimation::Release() {
  SetReleasedImage();
  // Moves on to Idle only from Release, so a state set meanwhile is kept.
  if (currentState() == state::Release) ChangeState(state::Idle);
  co_await NextFrame{};
}

Routine SpriteSwapButtonAnimation::Click() {
  SetPressedImage();
  clickTrigered = false;
  // Both calls come before the routine's first wait, so the click is not held back by a frame.
  TrigerClick();
  EndClick();
  co_await NextFrame{};
}

}  // namespace qs
