// The press logic of one InputKey on the frame clock: holds, double presses, partial axis values
// and inverted keys, frame by frame at 60 frames a second as the polling writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/input_key.h"
#include "platform/loop/clock.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using InputMapper::InputKey;

class InputKeyTest : public test::RuntimeTest {
 protected:
  // Past the first hold threshold of the program, so no press counts as following one at 0.
  void SetUp() override { RunFrames(30); }

  // Writes `value` for `frames` frames and returns, per frame, whether the hold test fired.
  std::vector<bool> Hold(float value, int frames) {
    std::vector<bool> fired;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      key.SetValue(value);
      fired.push_back(key.isHold());
    }
    return fired;
  }
  // Writes `value` for `frames` frames; the number of frames the double-press test gave it.
  int Double(float value, int frames) {
    int yields = 0;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      key.SetValue(value);
      if (value != 0 && key.isConsecutiveDown()) ++yields;
    }
    return yields;
  }
  static int Count(const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); }

  InputKey key;
};

struct HoldCase {
  const char* name;
  int heldFrames;
  int yieldsWhileHeld;
  int yieldsOnRelease;
};

class HoldTest : public InputKeyTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, AHeldKeyYieldsOnceAfterTheThresholdAndOnceOnRelease) {
  const HoldCase& c = GetParam();
  const std::vector<bool> held = Hold(1, c.heldFrames);
  EXPECT_EQ(Count(held), c.yieldsWhileHeld);
  if (c.yieldsWhileHeld == 1) {
    // In the first frame after the press has lasted 0.35 s (frame i of the press is i/60 s in).
    const float at = static_cast<float>(std::find(held.begin(), held.end(), true) - held.begin()) / 60.0f;
    EXPECT_GT(at, 0.35f - 1e-3f);
    EXPECT_LE(at - 1.0f / 60.0f, 0.35f + 1e-3f);
  }
  const std::vector<bool> released = Hold(0, 10);
  EXPECT_EQ(Count(released), c.yieldsOnRelease);
  if (c.yieldsOnRelease == 1) {
    EXPECT_TRUE(released.front()) << "on the very frame of the release";
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, HoldTest,
                         ::testing::Values(HoldCase{"Short", 12, 0, 0},      // 0.2 s
                                           HoldCase{"JustUnder", 21, 0, 0},  // 0.35 s
                                           HoldCase{"Long", 60, 1, 1}),      // 1 s
                         [](const auto& info) { return std::string(info.param.name); });

struct DoubleCase {
  const char* name;
  int framesBetweenStarts;
  int yields;
};

class DoublePressTest : public InputKeyTest, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoublePressTest, TheSecondPressYieldsOnceWhenItStartsWithinTheThreshold) {
  const DoubleCase& c = GetParam();
  EXPECT_EQ(Double(1, 3), 0) << "a first press is no double press";
  EXPECT_EQ(Double(0, c.framesBetweenStarts - 3), 0);
  EXPECT_EQ(Double(1, 30), c.yields) << "held on, the same press never counts twice";
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoublePressTest,
                         ::testing::Values(DoubleCase{"StartsPoint3Apart", 18, 1},
                                           DoubleCase{"StartsPoint4Apart", 24, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputKeyTest, APartialAxisValueNeverStampsAPressOrARelease) {
  Hold(0.5f, 40);
  Hold(0, 5);
  EXPECT_EQ(key.currentStampDown(), 0.0f);
  EXPECT_EQ(key.lastStampUp(), 0.0f);
  EXPECT_EQ(key.value(), 0.0f);
  // A full value stamps at once.
  RunFrames(1);
  key.SetValue(1);
  EXPECT_EQ(key.currentStampDown(), Time::time());
}

TEST_F(InputKeyTest, AnInvertedKeyReadsMinusOneAndItsPressesStillCount) {
  // As the polling writes an inverted key: the read value, then its negation.
  std::vector<bool> fired;
  for (int i = 0; i < 40; ++i) {
    RunFrames(1);
    key.SetValue(1);
    key.SetValue(-key.value());
    fired.push_back(key.isHold());
  }
  EXPECT_EQ(key.value(), -1.0f);
  EXPECT_EQ(Count(fired), 1);
  RunFrames(1);
  key.SetValue(0);
  key.SetValue(-key.value());
  EXPECT_TRUE(key.isHold()) << "the release of the held key";
}

}  // namespace
}  // namespace qs
