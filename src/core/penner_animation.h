// Robert Penner's easing equations. Every function maps elapsed time t (0..d) to a value
// that starts at b and ends at b + c over the duration d. They work in single precision;
// powers, roots, sines and cosines are taken in double and brought back to float.
#pragma once

namespace qs {

// The easing equations every tween step runs its 0-to-1 progress through.
// EaseIn accelerates from b, EaseOut decelerates into b + c, EaseInOut eases in to the
// midpoint and out after it, EaseOutIn runs EaseOut to b + c/2 and EaseIn from there.
class PennerAnimation {
 public:
  PennerAnimation() = delete;

  static float Linear(float t, float b, float c, float d);

  static float ExpoEaseOut(float t, float b, float c, float d);
  static float ExpoEaseIn(float t, float b, float c, float d);
  static float ExpoEaseInOut(float t, float b, float c, float d);
  static float ExpoEaseOutIn(float t, float b, float c, float d);

  static float CircEaseOut(float t, float b, float c, float d);
  static float CircEaseIn(float t, float b, float c, float d);
  static float CircEaseInOut(float t, float b, float c, float d);
  static float CircEaseOutIn(float t, float b, float c, float d);

  static float QuadEaseOut(float t, float b, float c, float d);
  static float QuadEaseIn(float t, float b, float c, float d);
  static float QuadEaseInOut(float t, float b, float c, float d);
  static float QuadEaseOutIn(float t, float b, float c, float d);

  static float SineEaseOut(float t, float b, float c, float d);
  static float SineEaseIn(float t, float b, float c, float d);
  static float SineEaseInOut(float t, float b, float c, float d);
  static float SineEaseOutIn(float t, float b, float c, float d);

  static float CubicEaseOut(float t, float b, float c, float d);
  static float CubicEaseIn(float t, float b, float c, float d);
  static float CubicEaseInOut(float t, float b, float c, float d);
  static float CubicEaseOutIn(float t, float b, float c, float d);

  static float QuartEaseOut(float t, float b, float c, float d);
  static float QuartEaseIn(float t, float b, float c, float d);
  static float QuartEaseInOut(float t, float b, float c, float d);
  static float QuartEaseOutIn(float t, float b, float c, float d);

  static float QuintEaseOut(float t, float b, float c, float d);
  static float QuintEaseIn(float t, float b, float c, float d);
  static float QuintEaseInOut(float t, float b, float c, float d);
  static float QuintEaseOutIn(float t, float b, float c, float d);

  // Period 0.3 d (0.45 d for InOut), amplitude c, decay 2^(-10 t); exactly b + c at the end.
  static float ElasticEaseOut(float t, float b, float c, float d);
  static float ElasticEaseIn(float t, float b, float c, float d);
  static float ElasticEaseInOut(float t, float b, float c, float d);
  static float ElasticEaseOutIn(float t, float b, float c, float d);

  static float BounceEaseOut(float t, float b, float c, float d);
  static float BounceEaseIn(float t, float b, float c, float d);
  static float BounceEaseInOut(float t, float b, float c, float d);
  static float BounceEaseOutIn(float t, float b, float c, float d);

  // Overshoot s = 1.70158 (1.70158 * 1.525 for InOut).
  static float BackEaseOut(float t, float b, float c, float d);
  static float BackEaseIn(float t, float b, float c, float d);
  static float BackEaseInOut(float t, float b, float c, float d);
  static float BackEaseOutIn(float t, float b, float c, float d);
};

}  // namespace qs
