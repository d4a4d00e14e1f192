/*
 * Pins the arithmetic of colours, gradients and animation curves, together with the JSON text of
 * gradients and curves. The table-driven tests put a few inputs through one call and compare each
 * result with a value worked out by hand. The gradient tests share a fixture whose colour and
 * alpha keys lie at different times, so one sample shows whether the two tracks are kept apart.
 * Curves are checked from their ready-made shapes down to single segments, where tangents, modes
 * and key order decide the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/content/json_fields.h"
#include "platform/device/log.h"
#include "platform/render/animation_curve.h"
#include "platform/render/color.h"
#include "platform/render/gradient.h"

namespace qs {
namespace {

// The tolerance is absolute and applies to each channel on its own, so a failure names the channel
// that is off.
void ExpectColorNear(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

TEST(ColorTest, ReadsHexWithOrWithoutAlpha) {
  struct Case {
    const char* hex;
    Color expected;
  };
  // A pair of hex digits maps to byte / 255, so 80 becomes 128 / 255, about 0.502, and not 0.5.
  // Without a fourth pair alpha is 1.
  for (const Case& c :
       {Case{"#ff8000", Color(1, 128 / 255.0f, 0, 1)}, Case{"#FF800040", Color(1, 128 / 255.0f, 0, 64 / 255.0f)},
        Case{"00ff00", Color::green}, Case{"#00000000", Color::clear}}) {
    std::optional<Color> parsed = Color::FromHex(c.hex);
    ASSERT_TRUE(parsed.has_value()) << c.hex;
    ExpectColorNear(*parsed, c.expected);
  }
}

TEST(ColorTest, BadHexIsRefusedAndTheConstructorLogsAndShowsMagenta) {
  // The digit count has to be right as well as the digits: four and ten are refused, and "ff 800"
  // has six characters but one is a space.
  for (const char* bad : {"", "#", "#ff80", "#gg0000", "#ff8000ff00", "ff 800"}) {
    EXPECT_FALSE(Color::FromHex(bad).has_value()) << bad;
  }
  LogCapture log;
  // A constructor has no empty result to return, so a bad text shows as magenta and the error
  // quotes it.
  EXPECT_EQ(Color("#nothex"), Color::magenta);
  EXPECT_TRUE(log.Contains("#nothex", LogLevel::Error));
}

TEST(ColorTest, LerpClampsAndTheArithmeticWorksChannelByChannel) {
  ExpectColorNear(Color::Lerp(Color::black, Color::white, 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 2), Color::white);
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, -1), Color::black);
  // Without the clamp, 0 + (1 - 0) * 2 = 2 in r, g and b; alpha stays 1 because it is 1 at both
  // ends.
  ExpectColorNear(Color::LerpUnclamped(Color::black, Color::white, 2), Color(2, 2, 2, 1));
  EXPECT_EQ(Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.25f, 0.5f));
  // The scalar reaches alpha too: 1 * 0.5 = 0.5, so halving a colour also halves its opacity.
  EXPECT_EQ(Color(1, 0.5f, 0, 1) * 0.5f, Color(0.5f, 0.25f, 0, 0.5f));
  EXPECT_EQ(2.0f * Color(0.25f, 0, 0, 0.5f), Color(0.5f, 0, 0, 1));
  EXPECT_EQ(Color{}, Color::white);
}

class GradientTest : public ::testing::Test {
 protected:
  // Red to blue; opaque to transparent, with the alpha keys inward of the ends.
  Gradient gradient{{{Color::red, 0}, {Color::blue, 1}}, {{1, 0.25f}, {0, 0.75f}}};
};

TEST_F(GradientTest, EvaluatesAtKeysBetweenThemAndBeyond) {
  struct Case {
    float t;
    Color expected;
  };
  // Each track uses its own keys. At 0.625 blue is 0.625, while alpha is (0.625 - 0.25) / 0.5 =
  // 0.75 of the way from 1 to 0, which leaves 0.25. Outside the keys the nearest end value holds.
  for (const Case& c : {Case{0, {1, 0, 0, 1}}, Case{1, {0, 0, 1, 0}}, Case{0.5f, {0.5f, 0, 0.5f, 0.5f}},
                        Case{0.25f, {0.75f, 0, 0.25f, 1}}, Case{0.625f, {0.375f, 0, 0.625f, 0.25f}},
                        Case{0.1f, {0.9f, 0, 0.1f, 1}},  // before the first alpha key
                        Case{-3, {1, 0, 0, 1}}, Case{7, {0, 0, 1, 0}}}) {
    SCOPED_TRACE(c.t);
    ExpectColorNear(gradient.Evaluate(c.t), c.expected);
  }
}

TEST_F(GradientTest, KeyOrderDoesNotMatterAndNoKeysMeanOpaqueWhite) {
  Gradient reversed{{gradient.colorKeys[1], gradient.colorKeys[0]}, {gradient.alphaKeys[1], gradient.alphaKeys[0]}};
  // The times fall before, between and after the alpha keys at 0.25 and 0.75, so both tracks are
  // compared in each part.
  for (float t : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f}) {
    ExpectColorNear(reversed.Evaluate(t), gradient.Evaluate(t));
  }
  EXPECT_EQ(Gradient{}.Evaluate(0.5f), Color::white);
  // Alpha must travel from 0 to 1 along with the colour, so Between has to set both tracks.
  ExpectColorNear(Gradient::Between(Color::clear, Color::white).Evaluate(0.5f), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(GradientTest, SurvivesAJsonRoundTrip) {
  const std::string line = JsonFields::ToJson(gradient);
  EXPECT_EQ(line, R"({"colorKeys":[{"color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},"time":0.0},)"
                  R"({"color":{"r":0.0,"g":0.0,"b":1.0,"a":1.0},"time":1.0}],)"
                  R"("alphaKeys":[{"alpha":1.0,"time":0.25},{"alpha":0.0,"time":0.75}]})");
  Gradient back;
  ASSERT_TRUE(JsonFields::FromJson(line, back).ok);
  // Both tracks are mid-way between keys here, so a lost key or a wrong time in either would
  // change the sample.
  ExpectColorNear(back.Evaluate(0.625f), gradient.Evaluate(0.625f));
}

TEST(AnimationCurveTest, HelpersGiveTheirShapes) {
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve flat = AnimationCurve::Constant(0, 1, 4);
  struct Case {
    // A reference, so the curves must be named locals that outlive the table.
    const AnimationCurve& curve;
    float t;
    float expected;
  };
  // The line climbs 10 over 2, so 0.5 gives 2.5. The ease follows 3t² - 2t³: at 0.25 that is
  // 0.1875 - 0.03125 = 0.15625.
  for (const Case& c : {Case{line, 0, 0}, Case{line, 0.5f, 2.5f}, Case{line, 1, 5}, Case{line, 2, 10},
                        Case{line, -1, 0}, Case{line, 3, 10}, Case{ease, 0.5f, 0.5f}, Case{ease, 0.25f, 0.15625f},
                        Case{ease, 0.75f, 0.84375f}, Case{ease, 2, 1}, Case{flat, 0.3f, 4}, Case{flat, -5, 4}}) {
    EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.t;
  }
}

TEST(AnimationCurveTest, UsesTheKeysTangentsBetweenKeys) {
  // Hermite with m0 = 0, m1 = 3 over [0, 1]: at 0.5, 0.5 + (0.125 - 0.25) * 3 = 0.125.
  AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 3, 0}});
  EXPECT_NEAR(curve.Evaluate(0.5f), 0.125f, 1e-6f);
  // Tangents equal to the slope make a straight line, also over a segment not at 0.
  AnimationCurve straight({{0, 5, 0, 0}, {2, 5, 0, 2}, {4, 9, 2, 0}});
  // Halfway from 5 to 9 gives 7 only if the middle key's out tangent, 2, is used; its in tangent,
  // 0, would give 7 - 0.125 * 2 * 2 = 6.5.
  EXPECT_NEAR(straight.Evaluate(3), 7, 1e-5f);
  EXPECT_NEAR(straight.Evaluate(1), 5, 1e-5f);
}

TEST(AnimationCurveTest, LinearAndConstantModesOverrideTheTangents) {
  // The steep tangents are there to be ignored: the Hermite formula would give 2 at 0.25, a
  // straight line gives 0.5.
  AnimationCurve linear({{0, 0, 9, 9, TangentMode::Linear}, {1, 2, -9, -9, TangentMode::Linear}});
  EXPECT_NEAR(linear.Evaluate(0.25f), 0.5f, 1e-6f);
  AnimationCurve steps({{0, 1, 0, 0, TangentMode::Constant}, {1, 2, 0, 0, TangentMode::Constant}});
  // A constant segment holds its left value right up to the next key, whose own value starts
  // exactly at its time.
  EXPECT_EQ(steps.Evaluate(0.99f), 1);
  EXPECT_EQ(steps.Evaluate(1), 2);
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent makes a step as well, with no mode given; it must not reach the Hermite
  // formula, where it would spoil the sum.
  AnimationCurve stepped({{0, 1, 0, inf}, {1, 2, 0, 0}});
  EXPECT_EQ(stepped.Evaluate(0.5f), 1);
}

TEST(AnimationCurveTest, KeysInAnyOrderAndDegenerateCurves) {
  AnimationCurve unsorted({{1, 10, 0, 0}, {0, 0, 0, 0}});
  EXPECT_NEAR(unsorted.Evaluate(0.5f), 5, 1e-5f);
  AnimationCurve added;
  added.AddKey({1, 10, 0, 0});
  added.AddKey({0, 0, 0, 0});
  EXPECT_EQ(added.keys.front().time, 0);
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.5f), 0);
  EXPECT_EQ(AnimationCurve({{3, 7, 0, 0}}).Evaluate(-1), 7);
  // Two keys at time 1 enclose a segment of zero length, which must not be divided by. At exactly
  // 1 the later key wins, so the value is 5.
  AnimationCurve jump({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
  EXPECT_EQ(jump.Evaluate(1), 5);
  EXPECT_FALSE(std::isnan(jump.Evaluate(0.999f)));
}

TEST(AnimationCurveTest, SurvivesAJsonRoundTripWithMissingTangents) {
  AnimationCurve curve;
  ASSERT_TRUE(
      JsonFields::FromJson(R"({"keys":[{"time":0,"value":1},{"time":1,"value":3,"tangentMode":1}]})", curve).ok);
  ASSERT_EQ(curve.keys.size(), 2u);
  EXPECT_EQ(curve.keys[1].tangentMode, TangentMode::Linear);
  EXPECT_EQ(curve.keys[0].outTangent, 0);
  // The tangents missing from the input are written out as 0, and the mode is saved as its number.
  EXPECT_EQ(JsonFields::ToJson(curve),
            R"({"keys":[{"time":0.0,"value":1.0,"inTangent":0.0,"outTangent":0.0,"tangentMode":0},)"
            R"({"time":1.0,"value":3.0,"inTangent":0.0,"outTangent":0.0,"tangentMode":1}]})");
}

}  // namespace
}  // namespace qs
