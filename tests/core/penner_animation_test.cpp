/*
 * Checks the easing functions of PennerAnimation, each called as f(t, b, c, d) with elapsed time,
 * start, change and duration. One parameterised suite puts a list of equations through shared
 * checks of start, end and, where flagged, midpoint; a second compares single points with values
 * worked out by hand. Two plain tests then look at what those tolerances would hide: bit-exact
 * ends in the Expo and Elastic families, and how far a curve strays outside its range between the
 * ends.
 */
#include "core/penner_animation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

namespace qs {
namespace {

using Easing = float (*)(float, float, float, float);

// The elastic In equations leave c * 2^-10 * sin(...) at their start (a published quirk);
// everything else lands on its ends and midpoint to float precision.
constexpr float kTight = 1e-4f;
// 2^-10 is about 0.00098, roughly ten times kTight. It bounds the residue because a sine never
// exceeds 1, and the ends test scales it by c: for c = 5 it allows an error of about 0.0049.
constexpr float kElasticResidue = 1.0f / 1024.0f;

// Both tolerances are fractions of the change c, not absolute distances. The defaults let a row
// name them only where its curve leaves a residue.
struct EndsCase {
  std::string name;
  Easing f;
  bool symmetric;  // InOut and OutIn pass b + c/2 at d/2
  float startTolerance = kTight;
  float midTolerance = kTight;
};

class PennerEnds : public ::testing::TestWithParam<EndsCase> {};

// The first set runs from 2 to 7 over 0.8. The duration is not 1, so that a missing division by d
// shows: a linear curve without it would end at 6.
TEST_P(PennerEnds, StartsAtBEndsAtBPlusC) {
  const EndsCase& e = GetParam();
  const float b = 2.0f, c = 5.0f, d = 0.8f;
  EXPECT_NEAR(e.f(0, b, c, d), b, e.startTolerance * c);
  EXPECT_NEAR(e.f(d, b, c, d), b + c, kTight * c);
  // A falling change (negative c) must mirror, not break, the ends.
  EXPECT_NEAR(e.f(0, 1.0f, -3.0f, 2.0f), 1.0f, e.startTolerance * 3.0f);
  // The bound uses 3, not c = -3, because a negative tolerance could never be met. The expected
  // end is 1 + (-3) = -2.
  EXPECT_NEAR(e.f(2.0f, 1.0f, -3.0f, 2.0f), -2.0f, kTight * 3.0f);
  // One-sided curves are elsewhere at half time: QuadEaseIn has covered a quarter of the change
  // there, 2 + 5/4 = 3.25, not 4.5.
  if (e.symmetric) {
    EXPECT_NEAR(e.f(d / 2, b, c, d), b + c / 2, e.midTolerance * c);
  }
}

// Turns the function's own name into the row's name, so the two cannot drift apart. GoogleTest
// needs these names unique and made of letters and digits, hence each function may be listed once
// only.
#define QS_EASE(fn, sym) \
  EndsCase { #fn, &PennerAnimation::fn, sym }
// The mid value is read only when sym is true; the ElasticEaseIn row passes kTight just to fill
// the place.
#define QS_EASE_TOL(fn, sym, start, mid) \
  EndsCase { #fn, &PennerAnimation::fn, sym, start, mid }

// The three rows with a residue differ in where their In part begins: at t = 0 for ElasticEaseIn
// and ElasticEaseInOut, at d/2 for ElasticEaseOutIn, which therefore loosens the midpoint instead
// of the start.
INSTANTIATE_TEST_SUITE_P(
    AllEquations, PennerEnds,
    ::testing::Values(QS_EASE(Linear, true), QS_EASE(ExpoEaseOut, false), QS_EASE(ExpoEaseIn, false),
                      QS_EASE(ExpoEaseInOut, true), QS_EASE(ExpoEaseOutIn, true), QS_EASE(CircEaseOut, false),
                      QS_EASE(CircEaseIn, false), QS_EASE(CircEaseInOut, true), QS_EASE(CircEaseOutIn, true),
                      QS_EASE(QuadEaseOut, false), QS_EASE(QuadEaseIn, false), QS_EASE(QuadEaseInOut, true),
                      QS_EASE(QuadEaseOutIn, true), QS_EASE(SineEaseOut, false), QS_EASE(SineEaseIn, false),
                      QS_EASE(SineEaseInOut, true), QS_EASE(SineEaseOutIn, true), QS_EASE(CubicEaseOut, false),
                      QS_EASE(CubicEaseIn, false), QS_EASE(CubicEaseInOut, true), QS_EASE(CubicEaseOutIn, true),
                      QS_EASE(QuartEaseOut, false), QS_EASE(QuartEaseIn, false), QS_EASE(QuartEaseInOut, true),
                      QS_EASE(QuartEaseOutIn, true), QS_EASE(QuintEaseOut, false), QS_EASE(QuintEaseIn, false),
                      QS_EASE(QuintEaseInOut, true), QS_EASE(QuintEaseOutIn, true), QS_EASE(ElasticEaseOut, false),
                      QS_EASE_TOL(ElasticEaseIn, false, kElasticResidue, kTight),
                      QS_EASE_TOL(ElasticEaseInOut, true, kElasticResidue, kTight),
                      QS_EASE_TOL(ElasticEaseOutIn, true, kTight, kElasticResidue), QS_EASE(BounceEaseOut, false),
                      QS_EASE(BounceEaseIn, false), QS_EASE(BounceEaseInOut, true), QS_EASE(BounceEaseOutIn, true),
                      QS_EASE(BackEaseOut, false), QS_EASE(BackEaseIn, false), QS_EASE(BackEaseInOut, true),
                      QS_EASE(BackEaseOutIn, true)),
    [](const ::testing::TestParamInfo<EndsCase>& info) { return info.param.name; });

#undef QS_EASE
#undef QS_EASE_TOL

// The floats follow the argument order of the easing functions, then the result. QuadInScaled
// reads 20 * (1/2)^2 + 10 = 15; BounceOut at 0.5 reads 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 =
// 0.765625, and BounceIn is 1 minus that.
struct MidCase {
  std::string name;
  Easing f;
  float t, b, c, d;
  float expected;
};

class PennerMidValues : public ::testing::TestWithParam<MidCase> {};

TEST_P(PennerMidValues, MatchesHandComputedValue) {
  const MidCase& m = GetParam();
  // The tolerance is absolute here, not scaled by c, so a row with a large change is held to a
  // relatively tighter bound.
  EXPECT_NEAR(m.f(m.t, m.b, m.c, m.d), m.expected, 1e-5f);
}

// Worked out on paper from the published equations.
INSTANTIATE_TEST_SUITE_P(
    ByHand, PennerMidValues,
    ::testing::Values(MidCase{"Linear", &PennerAnimation::Linear, 2, 10, 20, 4, 20},
                      MidCase{"QuadInScaled", &PennerAnimation::QuadEaseIn, 1, 10, 20, 2, 15},
                      MidCase{"QuadOut", &PennerAnimation::QuadEaseOut, 0.5f, 0, 1, 1, 0.75f},
                      MidCase{"QuadOutInFirstHalf", &PennerAnimation::QuadEaseOutIn, 0.25f, 0, 1, 1, 0.375f},
                      MidCase{"QuadOutInSecondHalf", &PennerAnimation::QuadEaseOutIn, 0.75f, 0, 1, 1, 0.625f},
                      MidCase{"CubicInOut", &PennerAnimation::CubicEaseInOut, 0.25f, 0, 1, 1, 0.0625f},
                      MidCase{"QuartIn", &PennerAnimation::QuartEaseIn, 0.5f, 0, 1, 1, 0.0625f},
                      MidCase{"QuintOut", &PennerAnimation::QuintEaseOut, 0.5f, 0, 1, 1, 0.96875f},
                      MidCase{"SineIn", &PennerAnimation::SineEaseIn, 0.5f, 0, 1, 1,
                              1 - std::numbers::sqrt2_v<float> / 2},
                      MidCase{"SineOut", &PennerAnimation::SineEaseOut, 1.0f / 3, 0, 1, 1, 0.5f},
                      MidCase{"CircOut", &PennerAnimation::CircEaseOut, 0.5f, 0, 1, 1, std::sqrt(0.75f)},
                      MidCase{"ExpoOut", &PennerAnimation::ExpoEaseOut, 0.5f, 0, 1, 1, 0.96875f},
                      MidCase{"ExpoIn", &PennerAnimation::ExpoEaseIn, 0.5f, 0, 1, 1, 0.03125f},
                      MidCase{"BounceOut", &PennerAnimation::BounceEaseOut, 0.5f, 0, 1, 1, 0.765625f},
                      MidCase{"BounceIn", &PennerAnimation::BounceEaseIn, 0.5f, 0, 1, 1, 0.234375f},
                      MidCase{"BackIn", &PennerAnimation::BackEaseIn, 0.5f, 0, 1, 1, -0.0876975f},
                      MidCase{"BackInOut", &PennerAnimation::BackEaseInOut, 0.25f, 0, 1, 1, -0.09968184f},
                      MidCase{"BackOutIn", &PennerAnimation::BackEaseOutIn, 0.25f, 0, 1, 1, 0.54384875f},
                      // sin(pi/6) = 0.5 at the first crest of the decaying wave.
                      MidCase{"ElasticOut", &PennerAnimation::ElasticEaseOut, 0.1f, 0, 1, 1, 1.25f},
                      MidCase{"ElasticIn", &PennerAnimation::ElasticEaseIn, 0.9f, 0, 1, 1, -0.25f}),
    [](const ::testing::TestParamInfo<MidCase>& info) { return info.param.name; });

// EXPECT_EQ compares floats without tolerance, so a rounding error that the ends suite accepts
// fails here. Not every end is covered: ExpoEaseOut is checked only at d and ExpoEaseIn only at 0,
// the other ends being left to the tolerance of that suite.
TEST(PennerExactEnds, ExpoAndElasticReturnTheExactEnds) {
  // Awkward values so that a computed end would differ from b + c in the last bits.
  const float b = 0.1f, c = 0.7f, d = 0.3f;
  EXPECT_EQ(PennerAnimation::ExpoEaseOut(d, b, c, d), b + c);
  EXPECT_EQ(PennerAnimation::ExpoEaseIn(0, b, c, d), b);
  EXPECT_EQ(PennerAnimation::ExpoEaseInOut(0, b, c, d), b);
  EXPECT_EQ(PennerAnimation::ExpoEaseInOut(d, b, c, d), b + c);
  EXPECT_EQ(PennerAnimation::ElasticEaseOut(d, b, c, d), b + c);
  EXPECT_EQ(PennerAnimation::ElasticEaseIn(d, b, c, d), b + c);
  EXPECT_EQ(PennerAnimation::ElasticEaseInOut(d, b, c, d), b + c);
  EXPECT_EQ(PennerAnimation::ElasticEaseOut(1, 0, 1, 1), 1.0f);
  EXPECT_NEAR(PennerAnimation::ElasticEaseOut(0, 0, 1, 1), 0.0f, 1e-6f);
}

// Extremes over a dense sampling of [0, d].
struct Extremes {
  float min, max;
};
// Starts both extremes from f at 0, so they are real curve values from the outset, then takes 1000
// steps up to and including d. A peak between two samples can be missed by a little, so callers
// should ask for slightly less than the true peak.
Extremes Sample(Easing f, float b, float c, float d) {
  Extremes e{f(0, b, c, d), f(0, b, c, d)};
  for (int i = 1; i <= 1000; ++i) {
    float v = f(d * static_cast<float>(i) / 1000, b, c, d);
    e.min = std::min(e.min, v);
    e.max = std::max(e.max, v);
  }
  return e;
}

TEST(PennerOvershoot, BackAndElasticLeaveTheRangeOnTheWay) {
  // Back with s = 1.70158 overshoots by about 10 %.
  EXPECT_GT(Sample(&PennerAnimation::BackEaseOut, 0, 1, 1).max, 1.09f);
  // The In curve is the Out curve turned round, so its overshoot lies below the start: a peak near
  // 1.1 becomes a dip near -0.1.
  EXPECT_LT(Sample(&PennerAnimation::BackEaseIn, 0, 1, 1).min, -0.09f);
  // The ElasticOut row puts the curve at 1.25 for t = 0.1, a point that step i = 100 samples, so
  // 1.2 leaves a margin.
  EXPECT_GT(Sample(&PennerAnimation::ElasticEaseOut, 0, 1, 1).max, 1.2f);
  // The polynomial families stay inside [b, b + c].
  Extremes quad = Sample(&PennerAnimation::QuadEaseInOut, 0, 1, 1);
  // No tolerance on these bounds: a single rounding step outside [0, 1] would fail.
  EXPECT_GE(quad.min, 0.0f);
  EXPECT_LE(quad.max, 1.0f);
}

}  // namespace
}  // namespace qs
