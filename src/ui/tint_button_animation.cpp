/*
 * Idle, Select and Press take a colour from the owning button, or white without one, fade to it
 * and then wait in Hold. Release passes straight to Idle, while Click fades once and ends itself.
 */
#include "ui/tint_button_animation.h"

#include "platform/ui/graphic.h"
#include "ui/animated_button.h"

namespace qs {

void TintButtonAnimation::Start() {
  if (AnimatedButton* b = owner.get()) animationTime = b->colors.fadeDuration;
}

Routine TintButtonAnimation::FadeTo(Color target) {
  elapsedTime = 0;
  AnimatedButton* b = owner.get();
  ObjRef<Graphic> graphic(b ? b->targetGraphic.get() : nullptr);
  if (!graphic) co_return;
  // Starting from the present colour lets an interrupted fade carry on without a jump.
  const Color from = graphic->color;
  // An animationTime of 0 skips the loop, so nothing divides by it and the target is set at once.
  // With 0.2, an elapsedTime of 0.05 gives a quarter of the way.
  while (elapsedTime < animationTime) {
    if (!graphic) co_return;
    graphic->color = Color::Lerp(from, target, elapsedTime / animationTime);
    elapsedTime += FrameTime();
    co_await NextFrame{};
  }
  if (graphic) graphic->color = target;
}

Routine TintButtonAnimation::FadeAndHold(state s, Color target) {
  Routine fade = FadeTo(target);
  co_await fade;
  Routine hold = Hold(s);
  co_await hold;
}

Routine TintButtonAnimation::Idle() {
  AnimatedButton* b = owner.get();
  Routine r = FadeAndHold(state::Idle, b ? b->colors.normalColor : Color::white);
  co_await r;
}

Routine TintButtonAnimation::Select() {
  AnimatedButton* b = owner.get();
  Routine r = FadeAndHold(state::Select, b ? b->colors.highlightedColor : Color::white);
  co_await r;
}

Routine TintButtonAnimation::Press() {
  AnimatedButton* b = owner.get();
  Routine r = FadeAndHold(state::Press, b ? b->colors.pressedColor : Color::white);
  co_await r;
}

Routine TintButtonAnimation::Release() {
  // The Idle routine does the fade.
  ChangeState(state::Idle);
  co_return;
}

Routine TintButtonAnimation::Click() {
  clickTrigered = false;
  elapsedTime = 0;
  TrigerClick();
  AnimatedButton* b = owner.get();
  Routine fade = FadeTo(b ? b->colors.pressedColor : Color::white);
  co_await fade;
  EndClick();
}

}  // namespace qs
