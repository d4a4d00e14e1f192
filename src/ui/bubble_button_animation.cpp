/*
 * Drives a button's scale with one coroutine per state: a local clock advances by FrameTime(), and
 * an easing curve turns it into a scale written to the transform. The sizes build on pivotScale,
 * so Start() must run before the state routines. The loops for swelling, pressing and releasing
 * stop when currentState() moves on, while the shrink after a selection and the click's wobble run
 * their full time.
 */
#include "ui/bubble_button_animation.h"

#include "core/penner_animation.h"
#include "platform/scene/transform.h"

namespace qs {

using P = PennerAnimation;

namespace {
constexpr float kSelectTime = 0.5f;  // the swell, whatever animationTime says
constexpr float kDeselectTime = 0.1f;
constexpr float kSwell = 0.25f;
}  // namespace

void BubbleButtonAnimation::Start() {
  animationTime = 0.1f;
  pivotScale = glm::vec3(1.0f) * scaleFactor;
  transform().SetLocalScale(pivotScale);
}

Routine BubbleButtonAnimation::Idle() {
  Routine hold = Hold(state::Idle);
  co_await hold;
}

Routine BubbleButtonAnimation::Select() {
  for (float clock = 0; currentState() == state::Select && clock < kSelectTime;) {
    transform().SetLocalScale(pivotScale + glm::vec3(kSwell) * P::BackEaseOut(clock / kSelectTime, 0, 1, 1));
    clock += FrameTime();
    co_await NextFrame{};
  }
  // Also reached early when the state changes mid-swell: the button then jumps to the full 0.75 +
  // 0.25 = 1.0, Hold() ends at once and the shrink starts from there.
  transform().SetLocalScale(pivotScale + glm::vec3(kSwell));
  Routine hold = Hold(state::Select);
  co_await hold;
  // Shrinks back, on the button's own clock like everything else here.
  for (float clock = 0; clock < kDeselectTime;) {
    transform().SetLocalScale(pivotScale + glm::vec3(kSwell) * P::QuadEaseIn(clock / kDeselectTime, 1, -1, 1));
    clock += FrameTime();
    co_await NextFrame{};
  }
  transform().SetLocalScale(pivotScale);
}

Routine BubbleButtonAnimation::Press() {
  for (float clock = 0; currentState() == state::Press && clock < animationTime;) {
    transform().SetLocalScale(pivotScale * P::CubicEaseInOut(clock, 1, -0.1f, animationTime) * scaleFactor);
    clock += FrameTime();
    co_await NextFrame{};
  }
  transform().SetLocalScale(pivotScale * 0.9f * scaleFactor);
  Routine hold = Hold(state::Press);
  co_await hold;
}

Routine BubbleButtonAnimation::Release() {
  for (float clock = 0; currentState() == state::Release && clock < animationTime;) {
    transform().SetLocalScale(pivotScale * P::CubicEaseInOut(clock, 0.9f, 0.1f, animationTime));
    clock += FrameTime();
    co_await NextFrame{};
  }
  transform().SetLocalScale(pivotScale);
  // A state asked for during the release stands; Idle is chosen only when nothing else was.
  if (currentState() == state::Release) ChangeState(state::Idle);
}

Routine BubbleButtonAnimation::Click() {
  clickTrigered = false;
  const float duration = animationTime * 8;
  for (float clock = 0; clock < duration;) {
    transform().SetLocalScale(pivotScale * P::ElasticEaseOut(clock, 0.9f, 0.1f, duration));
    clock += FrameTime();
    // True on every frame after 0.2 s (a quarter of 0.8 s); the clickTrigered flag, cleared above,
    // lets one call through.
    if (clock > duration * 0.25f) TrigerClick();
    co_await NextFrame{};
  }
  // A click of no length still fires.
  TrigerClick();
  transform().SetLocalScale(pivotScale);
  EndClick();
}

}  // namespace qs
