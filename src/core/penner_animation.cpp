/*
 * Computes easing curves as pure functions of their arguments, with no state kept between calls.
 * Most curves turn t into a fraction of d, evaluate a shape that runs from 0 to 1, and return c
 * times that shape plus b. Most InOut forms divide by d / 2 instead, so a scaled time of 1 marks
 * the midpoint where the formula switches. The OutIn forms hand their own Out and In pair to one
 * shared helper. Nothing limits t to 0..d, and d is a divisor, so it must not be zero.
 */
#include "core/penner_animation.h"

#include <cmath>
#include <numbers>

namespace qs {
namespace {

// Kept in double so that the sine and cosine arguments are promoted before the call.
constexpr double kPi = std::numbers::pi;

float Pow2(float exponent) { return static_cast<float>(std::pow(2.0, static_cast<double>(exponent))); }
float Sqrt(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }
float Sin(double x) { return static_cast<float>(std::sin(x)); }
float Cos(double x) { return static_cast<float>(std::cos(x)); }

using Easing = float (*)(float, float, float, float);

// EaseOut over the first half up to the midpoint b + c/2, EaseIn from there; each half runs
// at twice the speed.
float OutIn(Easing out, Easing in, float t, float b, float c, float d) {
  // With b = 0, c = 10, d = 2 and t = 1.5, a quadratic pair takes the second path as in(1, 5, 5,
  // 2) = 6.25. At t = d / 2 the In curve starts from time 0 at the midpoint.
  if (t < d / 2) return out(t * 2, b, c / 2, d);
  return in(t * 2 - d, b + c / 2, c / 2, d);
}

constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootInOut = 2.5949094f;  // 1.70158 * 1.525

}  // namespace

float PennerAnimation::Linear(float t, float b, float c, float d) { return c * t / d + b; }

// Exponential: the exact ends are explicit because 2^(-10) is not 0.
float PennerAnimation::ExpoEaseOut(float t, float b, float c, float d) {
  if (t == d) return b + c;
  return c * (-Pow2(-10 * t / d) + 1) + b;
}

float PennerAnimation::ExpoEaseIn(float t, float b, float c, float d) {
  // Only the start needs a guard: without it t = 0 would give b + c / 1024, while at t = d the
  // exponent is 0 and the result is b + c.
  if (t == 0) return b;
  return c * Pow2(10 * (t / d - 1)) + b;
}

float PennerAnimation::ExpoEaseInOut(float t, float b, float c, float d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  t /= d / 2;
  if (t < 1) return c / 2 * Pow2(10 * (t - 1)) + b;
  // Restarts the second half at 0, where -1 + 2 leaves c / 2 and so meets the first half.
  t -= 1;
  return c / 2 * (-Pow2(-10 * t) + 2) + b;
}

float PennerAnimation::ExpoEaseOutIn(float t, float b, float c, float d) {
  return OutIn(ExpoEaseOut, ExpoEaseIn, t, b, c, d);
}

// Circular.
float PennerAnimation::CircEaseOut(float t, float b, float c, float d) {
  // Moves the fraction to -1..0 along a quarter circle; halfway, sqrt(1 - 0.25) gives about 0.866
  // of c.
  t = t / d - 1;
  return c * Sqrt(1 - t * t) + b;
}

float PennerAnimation::CircEaseIn(float t, float b, float c, float d) {
  t /= d;
  // Past t = d the value under the root is negative and the result is NaN, so t must not overrun
  // the duration.
  return -c * (Sqrt(1 - t * t) - 1) + b;
}

float PennerAnimation::CircEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return -c / 2 * (Sqrt(1 - t * t) - 1) + b;
  // Scaled time 1..2 becomes -1..0, so the half ends at t = 0 with the root at 1 and the result at
  // b + c.
  t -= 2;
  return c / 2 * (Sqrt(1 - t * t) + 1) + b;
}

float PennerAnimation::CircEaseOutIn(float t, float b, float c, float d) {
  return OutIn(CircEaseOut, CircEaseIn, t, b, c, d);
}

// Quadratic.
float PennerAnimation::QuadEaseOut(float t, float b, float c, float d) {
  t /= d;
  return -c * t * (t - 2) + b;
}

float PennerAnimation::QuadEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t + b;
}

float PennerAnimation::QuadEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t + b;
  // The bracket below then runs from -1 to -2, carrying the value from c / 2 to c; at three
  // quarters of d, t = 0.5 gives 0.875 of c.
  t -= 1;
  return -c / 2 * (t * (t - 2) - 1) + b;
}

float PennerAnimation::QuadEaseOutIn(float t, float b, float c, float d) {
  return OutIn(QuadEaseOut, QuadEaseIn, t, b, c, d);
}

// Sine.
float PennerAnimation::SineEaseOut(float t, float b, float c, float d) { return c * Sin(t / d * (kPi / 2)) + b; }

// The cosine falls from 1 to 0, so adding c turns -c..0 into a rise of 0..c.
float PennerAnimation::SineEaseIn(float t, float b, float c, float d) { return -c * Cos(t / d * (kPi / 2)) + c + b; }

float PennerAnimation::SineEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * Sin(kPi * t / 2) + b;
  t -= 1;
  return -c / 2 * (Cos(kPi * t / 2) - 2) + b;
}

float PennerAnimation::SineEaseOutIn(float t, float b, float c, float d) {
  return OutIn(SineEaseOut, SineEaseIn, t, b, c, d);
}

// Cubic.
float PennerAnimation::CubicEaseOut(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * (t * t * t + 1) + b;
}

float PennerAnimation::CubicEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t + b;
}

float PennerAnimation::CubicEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t + 2) + b;
}

float PennerAnimation::CubicEaseOutIn(float t, float b, float c, float d) {
  return OutIn(CubicEaseOut, CubicEaseIn, t, b, c, d);
}

// Quartic.
float PennerAnimation::QuartEaseOut(float t, float b, float c, float d) {
  t = t / d - 1;
  // An even power drops the sign of the negative t, hence -c and - 1 where the cubic and quintic
  // forms use c and + 1. Halfway, -(0.0625 - 1) gives 0.9375 of c.
  return -c * (t * t * t * t - 1) + b;
}

float PennerAnimation::QuartEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t + b;
}

float PennerAnimation::QuartEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t + b;
  t -= 2;
  return -c / 2 * (t * t * t * t - 2) + b;
}

float PennerAnimation::QuartEaseOutIn(float t, float b, float c, float d) {
  return OutIn(QuartEaseOut, QuartEaseIn, t, b, c, d);
}

// Quintic.
float PennerAnimation::QuintEaseOut(float t, float b, float c, float d) {
  t = t / d - 1;
  return c * (t * t * t * t * t + 1) + b;
}

float PennerAnimation::QuintEaseIn(float t, float b, float c, float d) {
  t /= d;
  return c * t * t * t * t * t + b;
}

float PennerAnimation::QuintEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  if (t < 1) return c / 2 * t * t * t * t * t + b;
  t -= 2;
  return c / 2 * (t * t * t * t * t + 2) + b;
}

float PennerAnimation::QuintEaseOutIn(float t, float b, float c, float d) {
  return OutIn(QuintEaseOut, QuintEaseIn, t, b, c, d);
}

// Elastic: the decaying sine never quite settles, so the end is returned exactly.
float PennerAnimation::ElasticEaseOut(float t, float b, float c, float d) {
  t /= d;
  if (t == 1) return b + c;
  float p = d * 0.3f;
  // A quarter period of phase makes the sine -1 at t = 0, which cancels the added c and starts the
  // curve at b. Since p and s are in time units, t is multiplied by d again below.
  float s = p / 4;
  return c * Pow2(-10 * t) * Sin((t * d - s) * (2 * kPi) / p) + c + b;
}

float PennerAnimation::ElasticEaseIn(float t, float b, float c, float d) {
  t /= d;
  if (t == 1) return b + c;
  float p = d * 0.3f;
  float s = p / 4;
  // On -1..0 the swings grow toward the end, where the sine nears -1 and the outer minus turns it
  // into +c.
  t -= 1;
  return -(c * Pow2(10 * t) * Sin((t * d - s) * (2 * kPi) / p)) + b;
}

float PennerAnimation::ElasticEaseInOut(float t, float b, float c, float d) {
  t /= d / 2;
  // The end is 2 here, not 1, because t was divided by d / 2.
  if (t == 2) return b + c;
  float p = d * 0.45f;
  float s = p / 4;
  if (t < 1) {
    t -= 1;
    return -0.5f * (c * Pow2(10 * t) * Sin((t * d - s) * (2 * kPi) / p)) + b;
  }
  // Both halves have t = 0 at the midpoint, where the sine is -1 and either formula gives b + c /
  // 2.
  t -= 1;
  return c * Pow2(-10 * t) * Sin((t * d - s) * (2 * kPi) / p) * 0.5f + c + b;
}

float PennerAnimation::ElasticEaseOutIn(float t, float b, float c, float d) {
  return OutIn(ElasticEaseOut, ElasticEaseIn, t, b, c, d);
}

// Bounce: four parabolic arcs of decreasing height.
float PennerAnimation::BounceEaseOut(float t, float b, float c, float d) {
  t /= d;
  // 7.5625 is 2.75 squared, so this arc reaches c just at its upper limit.
  if (t < 1 / 2.75f) return c * (7.5625f * t * t) + b;
  if (t < 2 / 2.75f) {
    // Centres the arc on its turning point, where the value has dropped to 0.75 of c; at either
    // edge 7.5625 * (0.5 / 2.75)^2 adds back 0.25. The next two arcs drop by 1/16 and 1/64.
    t -= 1.5f / 2.75f;
    return c * (7.5625f * t * t + 0.75f) + b;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return c * (7.5625f * t * t + 0.9375f) + b;
  }
  t -= 2.625f / 2.75f;
  return c * (7.5625f * t * t + 0.984375f) + b;
}

float PennerAnimation::BounceEaseIn(float t, float b, float c, float d) {
  // Plays the Out curve backwards and upside down. It is called with b = 0 so that the start value
  // is added only once, here.
  return c - BounceEaseOut(d - t, 0, c, d) + b;
}

float PennerAnimation::BounceEaseInOut(float t, float b, float c, float d) {
  // Each half is computed at full height from 0 and then halved; b stays outside, or it would be
  // halved too.
  if (t < d / 2) return BounceEaseIn(t * 2, 0, c, d) * 0.5f + b;
  return BounceEaseOut(t * 2 - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

float PennerAnimation::BounceEaseOutIn(float t, float b, float c, float d) {
  return OutIn(BounceEaseOut, BounceEaseIn, t, b, c, d);
}

// Back: overshoots past the end (Out) or dips below the start (In).
float PennerAnimation::BackEaseOut(float t, float b, float c, float d) {
  const float s = kBackOvershoot;
  t = t / d - 1;
  // Peaks near t / d = 0.58 at about 1.1 of c, then settles back to b + c.
  return c * (t * t * ((s + 1) * t + s) + 1) + b;
}

float PennerAnimation::BackEaseIn(float t, float b, float c, float d) {
  const float s = kBackOvershoot;
  t /= d;
  // The bracket is negative until t / d = s / (s + 1), about 0.63, so the value stays on the far
  // side of b until then.
  return c * t * t * ((s + 1) * t - s) + b;
}

float PennerAnimation::BackEaseInOut(float t, float b, float c, float d) {
  // Each half covers only c / 2, so the larger s keeps the overshoot at about 10% of the whole c.
  const float s = kBackOvershootInOut;
  t /= d / 2;
  if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
  t -= 2;
  return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}

float PennerAnimation::BackEaseOutIn(float t, float b, float c, float d) {
  // The path runs about 5% of c past the midpoint, returns, and dips as far below it before rising
  // to the end.
  return OutIn(BackEaseOut, BackEaseIn, t, b, c, d);
}

}  // namespace qs
