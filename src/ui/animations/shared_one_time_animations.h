// SharedOneTimeAnimations: one-shot animations of UI elements and scene objects (grow and
// shrink, fall in, slide, translate, scale from one factor to another, fade, shake). Each
// member makes a frame routine that the caller starts on any component and may wait for:
//
//   StartRoutine(SharedOneTimeAnimations::CubicSlideInY(&panel, 0.0f, 0.4f));
//
// Every routine sets its first value in the step it starts in, then one value per frame on the
// scaled clock (a paused game stands them still), and ends on the exact end value; with a
// time of 0 or less it sets the end value at once. A target destroyed meanwhile ends the
// routine. The random offsets of the slides and translations are accepted and not used.
#pragma once

#include <glm/vec3.hpp>

#include "platform/loop/routine.h"

namespace qs {

class CanvasGroup;
class TextLabel;
class Transform;
class UiImage;
class UiRect;

class SharedOneTimeAnimations {
 public:
  SharedOneTimeAnimations() = delete;

  // Local scale 0 -> 1 (and 1 -> 0) bouncing, after a delay of randomOffsetMin + r x
  // randomOffsetMax seconds (r uniform in [0, 1]; even no delay waits one frame).
  static Routine ElasticGrowth(Transform* t, float randomOffsetMin, float randomOffsetMax, float animationTime);
  static Routine ElasticShrink(Transform* t, float randomOffsetMin, float randomOffsetMax, float animationTime);
  // Anchored position: from two screen heights above `to`, bouncing into `to`.
  static Routine FallRectangle(UiRect* rt, float randomOffsetMin, float randomOffsetMax, float animationTime,
                               glm::vec3 to);
  // Anchored position (x, y of the vectors), eased in and out.
  static Routine TranslateRectangle(UiRect* rt, float randomOffsetMin, float randomOffsetMax, float animationTime,
                                    glm::vec3 from, glm::vec3 to);
  // World position, eased in and out / at a constant speed.
  static Routine Translate(Transform* tr, float randomOffsetMin, float randomOffsetMax, float animationTime,
                           glm::vec3 from, glm::vec3 to);
  static Routine TranslateSameSpeed(Transform* tr, float randomOffsetMin, float randomOffsetMax, float animationTime,
                                    glm::vec3 from, glm::vec3 to);
  // A fade group's opacity, linear.
  static Routine LinearFade(CanvasGroup* target, float start, float end, float animationTime);
  // An image's colour becomes white with an opacity from start to end: linear, expo-in, cubic-in.
  static Routine LinearFade(UiImage* target, float start, float end, float animationTime);
  static Routine ExpoFade(UiImage* target, float start, float end, float animationTime);
  static Routine CubicFade(UiImage* target, float start, float end, float animationTime);
  // One coordinate from where it is to targetPosition (the other keeps whatever it is set to
  // meanwhile): local y of a transform (local z set to 0) or anchored y / x of a rectangle.
  static Routine BackEaseSlideInY(Transform* t, float targetPosition, float animationTime);
  static Routine BackEaseSlideInY(UiRect* rt, float targetPosition, float animationTime);
  static Routine BackEaseSlideInX(UiRect* rt, float targetPosition, float animationTime);
  static Routine ElasticSlideInY(Transform* t, float targetPosition, float animationTime);
  static Routine CubicSlideInY(UiRect* rt, float targetPosition, float animationTime);
  static Routine CubicSlideOutY(UiRect* rt, float targetPosition, float animationTime);
  // Uniform local scale from f to `to`, through the easing each name gives (the expo one eases
  // in and out, whatever its name says).
  static Routine ElasticInScaleFromTo(UiRect* t, float f, float to, float animationTime);
  static Routine EaseBackInScaleFromTo(Transform* t, float f, float to, float animationTime);
  static Routine EaseExpoInScaleFromTo(Transform* t, float f, float to, float animationTime);
  static Routine EaseBackOutScaleFromTo(UiRect* t, float f, float to, float animationTime);
  // Shakes the local position about where it started by a random point in the unit sphere each
  // frame, the amplitude growing from 0 towards strength; ends exactly where it started.
  static Routine EaseOutShake(Transform* target, float animationTime, float strength);
  // A label's opacity from 0 up to 1 (1 down to 0) by frame time / animationTime per frame; the
  // last step may pass the end by up to one step.
  static Routine FadeTextToFullAlpha(TextLabel* text, float animationTime);
  static Routine FadeTextToZeroAlpha(TextLabel* text, float animationTime);
};

}  // namespace qs
