/*
 * Builds one-shot animations as coroutines. A public member picks a curve and calls a file-local
 * builder, or does the builder's work itself: check for a null target, hold it in an ObjRef and
 * pack the start, per-frame and end actions into a Steps, which Run plays on the scaled clock. Run
 * watches the target's life token, so the actions use their refs without a test. The text fades go
 * another way: TextFade is a coroutine of its own that steps the label's current opacity instead
 * of computing it from a clock.
 */
#include "ui/animations/shared_one_time_animations.h"

#include <functional>
#include <memory>
#include <utility>

#include <glm/vec2.hpp>

#include "core/penner_animation.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/render/color.h"
#include "platform/render/screen.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

using P = PennerAnimation;

// One animation: `begin` reads the start values when the routine starts, `at` sets the value
// for the clock, `end` sets the end value. They share what begin read through their captures.
struct Steps {
  // May stay empty when the start values are given by the caller; the other two must be set, as
  // Run calls them without a test.
  std::function<void()> begin;
  std::function<void(float)> at;
  std::function<void()> end;
};

// The common shape: an optional delay, the start read, one value per frame while the clock is
// below the time, then the end value. Ends early, setting nothing more, if the target goes.
Routine Run(std::weak_ptr<char> target, float delay, bool waitDelay, Steps steps, float animationTime) {
  // A flag rather than a test for a delay of 0, because even a wait of 0 costs a frame; the
  // animations without a delay have to set their first value in the step they start in.
  if (waitDelay) co_await WaitSeconds(delay);
  // The target may have gone during the delay, and begin would then read through a dead ref.
  if (target.expired()) co_return;
  if (steps.begin) steps.begin();
  // The value is set before the clock moves, so the first one is for e = 0. With a time of 0.1 and
  // frames of 0.04 the values are for 0, 0.04 and 0.08; at 0.12 the loop ends and the end value
  // follows. A time of 0 or less skips the loop, so no action divides by a time of 0.
  for (float e = 0; e < animationTime;) {
    if (target.expired()) co_return;
    steps.at(e);
    e += Time::deltaTime();
    co_await NextFrame{};
  }
  if (!target.expired()) steps.end();
}

// Finishes as soon as it runs, so a caller with a null target still gets a routine it can start
// and wait for.
Routine Nothing() { co_return; }

// The delay of the two elastic members: between min and min + max (not between the two).
float ElasticDelay(float randomOffsetMin, float randomOffsetMax) {
  // A minimum of 0.2 and a maximum of 0.5 give 0.2 to 0.7 seconds.
  return randomOffsetMin + Random::value() * randomOffsetMax;
}

Routine Elastic(Transform* t, float randomOffsetMin, float randomOffsetMax, float animationTime, bool grow) {
  if (!t) return Nothing();
  ObjRef<Transform> ref(t);
  Steps s;
  // There is no begin, so the target keeps its current scale during the delay; one that should be
  // unseen before it grows must be scaled to 0 by the caller.
  s.at = [ref, animationTime, grow](float e) {
    // Both directions use the ease-out curve, so the bounces come at the end: against 1 when
    // growing, against 0 when shrinking.
    const float k = grow ? P::BounceEaseOut(e, 0, 1, animationTime) : P::BounceEaseOut(e, 1, -1, animationTime);
    ref->SetLocalScale(glm::vec3(k));
  };
  s.end = [ref, grow] { ref->SetLocalScale(glm::vec3(grow ? 1.0f : 0.0f)); };
  // The delay is drawn here, when the routine is made. The life token is passed as a weak pointer,
  // so a waiting routine does not keep the target alive.
  return Run(t->LifeToken(), ElasticDelay(randomOffsetMin, randomOffsetMax), true, std::move(s), animationTime);
}

// Mixes all three axes, then drops z, which an anchored position does not have.
glm::vec2 Mix2(glm::vec3 a, glm::vec3 b, float k) { return glm::vec2(a + (b - a) * k); }

// An image turned white with an opacity eased from start to end.
Routine ImageFade(UiImage* target, float start, float end, float animationTime,
                  float (*ease)(float, float, float, float)) {
  if (!target) return Nothing();
  ObjRef<UiImage> ref(target);
  Steps s;
  s.at = [ref, start, end, animationTime, ease](float e) {
    ref->color = Color(1, 1, 1, ease(e, start, end - start, animationTime));
  };
  s.end = [ref, end] { ref->color = Color(1, 1, 1, end); };
  return Run(target->LifeToken(), 0, false, std::move(s), animationTime);
}

// Takes the same four arguments as the Penner curves (clock, start, change, duration), so that its
// address can stand in for one of them.
float LinearEase(float t, float b, float c, float d) { return b + c * (t / d); }

// Anchored y (or x) from where it is at the start to the target, the other axis read anew.
Routine SlideRect(UiRect* rt, float targetPosition, float animationTime, bool alongX,
                  float (*ease)(float, float, float, float)) {
  if (!rt) return Nothing();
  ObjRef<UiRect> ref(rt);
  // On the heap because begin writes it and `at` reads it: each lambda has its own captures, and a
  // local would be gone once this function returns.
  auto from = std::make_shared<float>(0.0f);
  Steps s;
  // Read when the routine runs rather than when it is made, so the slide starts from where the
  // rectangle is by then.
  s.begin = [ref, from, alongX] { *from = alongX ? ref->anchoredPosition().x : ref->anchoredPosition().y; };
  s.at = [ref, from, targetPosition, animationTime, alongX, ease](float e) {
    const float v = ease(e, *from, targetPosition - *from, animationTime);
    // Reading the other axis in each frame lets an x slide and a y slide run on one rectangle
    // together; a stored value would undo the other's work.
    const glm::vec2 p = ref->anchoredPosition();
    ref->SetAnchoredPosition(alongX ? glm::vec2(v, p.y) : glm::vec2(p.x, v));
  };
  s.end = [ref, targetPosition, alongX] {
    const glm::vec2 p = ref->anchoredPosition();
    ref->SetAnchoredPosition(alongX ? glm::vec2(targetPosition, p.y) : glm::vec2(p.x, targetPosition));
  };
  return Run(rt->LifeToken(), 0, false, std::move(s), animationTime);
}

// Local y of a transform from where it is to the target; local z goes to 0.
Routine SlideTransformY(Transform* t, float targetPosition, float animationTime,
                        float (*ease)(float, float, float, float)) {
  if (!t) return Nothing();
  ObjRef<Transform> ref(t);
  auto from = std::make_shared<float>(0.0f);
  Steps s;
  s.begin = [ref, from] { *from = ref->localPosition().y; };
  s.at = [ref, from, targetPosition, animationTime, ease](float e) {
    // The curve takes a change, not an end: from 100 to 40 it gets a start of 100 and a change of
    // -60.
    ref->SetLocalPosition({ref->localPosition().x, ease(e, *from, targetPosition - *from, animationTime), 0.0f});
  };
  s.end = [ref, targetPosition] { ref->SetLocalPosition({ref->localPosition().x, targetPosition, 0.0f}); };
  return Run(t->LifeToken(), 0, false, std::move(s), animationTime);
}

Routine ScaleFromTo(Transform* t, float f, float to, float animationTime, float (*ease)(float, float, float, float)) {
  if (!t) return Nothing();
  ObjRef<Transform> ref(t);
  Steps s;
  s.at = [ref, f, to, animationTime, ease](float e) {
    // The first frame jumps to f, whatever the scale was. Back and elastic curves overshoot, so
    // the scale can leave the range between f and `to` on the way; the end step then sets `to`
    // exactly.
    ref->SetLocalScale(glm::vec3(ease(e, f, to - f, animationTime)));
  };
  s.end = [ref, to] { ref->SetLocalScale(glm::vec3(to)); };
  return Run(t->LifeToken(), 0, false, std::move(s), animationTime);
}

Routine Position(Transform* tr, float animationTime, glm::vec3 from, glm::vec3 to, bool eased) {
  if (!tr) return Nothing();
  ObjRef<Transform> ref(tr);
  Steps s;
  s.at = [ref, from, to, animationTime, eased](float e) {
    // k is the share of the way covered. Uneased, 0.5 s into a 2 s move is k = 0.25, a quarter of
    // the line; eased, the move starts and ends slowly.
    const float k = eased ? P::QuadEaseInOut(e, 0, 1, animationTime) : e / animationTime;
    ref->SetPosition(from + (to - from) * k);
  };
  s.end = [ref, to] { ref->SetPosition(to); };
  return Run(tr->LifeToken(), 0, false, std::move(s), animationTime);
}

// A coroutine itself, unlike the builders above, so the ref is taken by value: the copy lives in
// the coroutine's frame after the caller's temporary has gone.
Routine TextFade(ObjRef<TextLabel> text, float animationTime, bool up) {
  if (!text) co_return;
  // Four cases for the opacity set below: fading up starts at 0, fading down at 1; with no time,
  // up goes straight to 1 and down straight to 0.
  Color c = text->color;
  // No time at all is the end at once (a step of frame time / 0 would make no number).
  c.a = (up == (animationTime > 0)) ? 0.0f : 1.0f;
  text->color = c;
  if (animationTime <= 0) co_return;
  // The label's own opacity serves as the clock, so another writer of it changes how long the fade
  // lasts. A time of 1 with frames of 0.25 takes four steps; the first is added before the first
  // wait. The ref is tested again after each wait, since the label may have gone.
  while (text && (up ? text->color.a < 1.0f : text->color.a > 0.0f)) {
    text->color.a += (up ? 1.0f : -1.0f) * Time::deltaTime() / animationTime;
    co_await NextFrame{};
  }
}

}  // namespace

Routine SharedOneTimeAnimations::ElasticGrowth(Transform* t, float randomOffsetMin, float randomOffsetMax,
                                               float animationTime) {
  return Elastic(t, randomOffsetMin, randomOffsetMax, animationTime, true);
}

Routine SharedOneTimeAnimations::ElasticShrink(Transform* t, float randomOffsetMin, float randomOffsetMax,
                                               float animationTime) {
  return Elastic(t, randomOffsetMin, randomOffsetMax, animationTime, false);
}

Routine SharedOneTimeAnimations::FallRectangle(UiRect* rt, float, float, float animationTime, glm::vec3 to) {
  if (!rt) return Nothing();
  ObjRef<UiRect> ref(rt);
  auto from = std::make_shared<glm::vec3>(0.0f);
  Steps s;
  // The screen height is read at the start of the routine: with a height of 1080 and to.y = 100
  // the fall begins at y = 2260, straight above the target.
  s.begin = [ref, from, to] {
    *from = to + glm::vec3(0.0f, 2.0f * static_cast<float>(Screen::height()), 0.0f);
    ref->SetAnchoredPosition(glm::vec2(*from));
  };
  s.at = [ref, from, to, animationTime](float e) {
    // The bounce is in the share k, which reaches 1 and falls back a few times, so the rectangle
    // touches `to` and springs up again before it rests.
    ref->SetAnchoredPosition(Mix2(*from, to, P::BounceEaseOut(e, 0, 1, animationTime)));
  };
  s.end = [ref, to] { ref->SetAnchoredPosition(glm::vec2(to)); };
  return Run(rt->LifeToken(), 0, false, std::move(s), animationTime);
}

Routine SharedOneTimeAnimations::TranslateRectangle(UiRect* rt, float, float, float animationTime, glm::vec3 from,
                                                    glm::vec3 to) {
  if (!rt) return Nothing();
  ObjRef<UiRect> ref(rt);
  Steps s;
  // Both ends come from the caller, so there is no start to read; the rectangle jumps to `from` in
  // the first frame.
  s.at = [ref, from, to, animationTime](float e) {
    ref->SetAnchoredPosition(Mix2(from, to, P::QuadEaseInOut(e, 0, 1, animationTime)));
  };
  s.end = [ref, to] { ref->SetAnchoredPosition(glm::vec2(to)); };
  return Run(rt->LifeToken(), 0, false, std::move(s), animationTime);
}

Routine SharedOneTimeAnimations::Translate(Transform* tr, float, float, float animationTime, glm::vec3 from,
                                           glm::vec3 to) {
  return Position(tr, animationTime, from, to, true);
}

Routine SharedOneTimeAnimations::TranslateSameSpeed(Transform* tr, float, float, float animationTime, glm::vec3 from,
                                                    glm::vec3 to) {
  return Position(tr, animationTime, from, to, false);
}

Routine SharedOneTimeAnimations::LinearFade(CanvasGroup* target, float start, float end, float animationTime) {
  if (!target) return Nothing();
  ObjRef<CanvasGroup> ref(target);
  Steps s;
  // The division is sound because Run calls this only while e is below the time, which is then
  // above 0.
  s.at = [ref, start, end, animationTime](float e) { ref->alpha = start + (end - start) * (e / animationTime); };
  s.end = [ref, end] { ref->alpha = end; };
  return Run(target->LifeToken(), 0, false, std::move(s), animationTime);
}

Routine SharedOneTimeAnimations::LinearFade(UiImage* target, float start, float end, float animationTime) {
  return ImageFade(target, start, end, animationTime, &LinearEase);
}

Routine SharedOneTimeAnimations::ExpoFade(UiImage* target, float start, float end, float animationTime) {
  return ImageFade(target, start, end, animationTime, &P::ExpoEaseIn);
}

Routine SharedOneTimeAnimations::CubicFade(UiImage* target, float start, float end, float animationTime) {
  // An ease-in changes little at first: at half the time a cubic one has covered an eighth of the
  // way.
  return ImageFade(target, start, end, animationTime, &P::CubicEaseIn);
}

Routine SharedOneTimeAnimations::BackEaseSlideInY(Transform* t, float targetPosition, float animationTime) {
  return SlideTransformY(t, targetPosition, animationTime, &P::BackEaseInOut);
}

Routine SharedOneTimeAnimations::BackEaseSlideInY(UiRect* rt, float targetPosition, float animationTime) {
  return SlideRect(rt, targetPosition, animationTime, false, &P::BackEaseInOut);
}

Routine SharedOneTimeAnimations::BackEaseSlideInX(UiRect* rt, float targetPosition, float animationTime) {
  return SlideRect(rt, targetPosition, animationTime, true, &P::BackEaseInOut);
}

Routine SharedOneTimeAnimations::ElasticSlideInY(Transform* t, float targetPosition, float animationTime) {
  // Shoots past the target and swings about it with shrinking swings before it settles.
  return SlideTransformY(t, targetPosition, animationTime, &P::ElasticEaseOut);
}

Routine SharedOneTimeAnimations::CubicSlideInY(UiRect* rt, float targetPosition, float animationTime) {
  // Fast at first, then slowing into place: seven eighths of the way is done at half the time.
  return SlideRect(rt, targetPosition, animationTime, false, &P::CubicEaseOut);
}

Routine SharedOneTimeAnimations::CubicSlideOutY(UiRect* rt, float targetPosition, float animationTime) {
  // The reverse pace for leaving: only an eighth is done at half the time, then it speeds away.
  return SlideRect(rt, targetPosition, animationTime, false, &P::CubicEaseIn);
}

Routine SharedOneTimeAnimations::ElasticInScaleFromTo(UiRect* t, float f, float to, float animationTime) {
  return ScaleFromTo(t, f, to, animationTime, &P::ElasticEaseIn);
}

Routine SharedOneTimeAnimations::EaseBackInScaleFromTo(Transform* t, float f, float to, float animationTime) {
  return ScaleFromTo(t, f, to, animationTime, &P::BackEaseIn);
}

Routine SharedOneTimeAnimations::EaseExpoInScaleFromTo(Transform* t, float f, float to, float animationTime) {
  return ScaleFromTo(t, f, to, animationTime, &P::ExpoEaseInOut);
}

Routine SharedOneTimeAnimations::EaseBackOutScaleFromTo(UiRect* t, float f, float to, float animationTime) {
  return ScaleFromTo(t, f, to, animationTime, &P::BackEaseOut);
}

Routine SharedOneTimeAnimations::EaseOutShake(Transform* target, float animationTime, float strength) {
  if (!target) return Nothing();
  ObjRef<Transform> ref(target);
  auto rest = std::make_shared<glm::vec3>(0.0f);
  Steps s;
  // Kept for the whole shake: each frame offsets from this point and not from the last one, so the
  // offsets do not add up.
  s.begin = [ref, rest] { *rest = ref->localPosition(); };
  s.at = [ref, rest, animationTime, strength](float e) {
    // With strength 8 the reach is 7 at half the time, as the ease-out curve rises fast and then
    // levels off. The offset has a z part too. Since the position is written whole, moves made by
    // others meanwhile are lost.
    ref->SetLocalPosition(*rest + Random::insideUnitSphere() * P::CubicEaseOut(e, 0, strength, animationTime));
  };
  // Only a shake that runs to its end gets here; one stopped earlier leaves the target at its last
  // offset.
  s.end = [ref, rest] { ref->SetLocalPosition(*rest); };
  return Run(target->LifeToken(), 0, false, std::move(s), animationTime);
}

Routine SharedOneTimeAnimations::FadeTextToFullAlpha(TextLabel* text, float animationTime) {
  // A null label needs no test here: it makes an empty ref, on which TextFade returns at once.
  return TextFade(ObjRef<TextLabel>(text), animationTime, true);
}

Routine SharedOneTimeAnimations::FadeTextToZeroAlpha(TextLabel* text, float animationTime) {
  return TextFade(ObjRef<TextLabel>(text), animationTime, false);
}

}  // namespace qs
