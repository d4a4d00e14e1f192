#include <cstdint>

#include <gtest/gtest.h>

#include "platform/input/input_math.h"

namespace qs {
namespace {

TEST(InputMathTest, DigitalAxisFromAKeyPair) {
  EXPECT_EQ(DigitalAxis(false, false), 0.0f);
  EXPECT_EQ(DigitalAxis(true, false), -1.0f);
  EXPECT_EQ(DigitalAxis(false, true), 1.0f);
  EXPECT_EQ(DigitalAxis(true, true), 0.0f);
}

struct DeadZoneCase {
  float in;
  float out;
};

TEST(InputMathTest, DeadZoneCutsSmallDeflectionsAndRescalesTheRestToFullRange) {
  const DeadZoneCase cases[] = {
      {0.0f, 0.0f},   {0.1f, 0.0f}, {0.2f, 0.0f},   {-0.2f, 0.0f},  // inside: nothing
      {0.3f, 0.125f}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1.0f, 1.0f},
      {-1.0f, -1.0f}, {1.4f, 1.0f}, {-3.0f, -1.0f},  // never beyond full
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ApplyDeadZone(c.in), c.out, 1e-6f) << "in " << c.in;
  }
  // Continuous at the edge of the dead zone: just outside it the value is barely above 0.
  EXPECT_GT(ApplyDeadZone(0.2001f), 0.0f);
  EXPECT_LT(ApplyDeadZone(0.2001f), 0.001f);
}

TEST(InputMathTest, PadAxisReadingsCoverMinusOneToOne) {
  EXPECT_EQ(NormalizePadAxis(0), 0.0f);
  EXPECT_EQ(NormalizePadAxis(32767), 1.0f);
  EXPECT_EQ(NormalizePadAxis(-32767), -1.0f);
  EXPECT_EQ(NormalizePadAxis(-32768), -1.0f);
  EXPECT_NEAR(NormalizePadAxis(16384), 0.5f, 1e-4f);
}

TEST(InputMathTest, StrongestAxisKeepsSignOfTheLargestMagnitudeAndTheFirstOfATie) {
  EXPECT_EQ(StrongestAxis({}), 0.0f);
  EXPECT_EQ(StrongestAxis({0.0f, 0.0f}), 0.0f);
  EXPECT_EQ(StrongestAxis({0.3f, -0.8f, 0.5f}), -0.8f);
  EXPECT_EQ(StrongestAxis({-1.0f, 0.5f}), -1.0f);
  EXPECT_EQ(StrongestAxis({1.0f, -1.0f}), 1.0f);
  EXPECT_EQ(StrongestAxis({0.0f, -0.25f}), -0.25f);
}

struct EdgeCase {
  bool wasHeld, heldNow, pressed;
  bool held, down, up;
};

TEST(InputMathTest, ButtonEdgesFromLastFrameThisFrameAndPressesInBetween) {
  const EdgeCase cases[] = {
      // was   now    pressed  -> held   down   up
      {false, false, false, false, false, false},  // idle
      {false, true, true, true, true, false},      // pressed
      {false, true, false, true, true, false},     // held from a source that reports no press
      {true, true, false, true, false, false},     // kept held
      {true, true, true, true, false, false},      // another source pressed what is held already
      {true, false, false, false, false, true},    // released
      {false, false, true, false, true, true},     // pressed and released within the frame
      {true, false, true, false, false, true},     // released (a re-press in between is lost)
  };
  for (const auto& c : cases) {
    const ButtonEdge e = NextButtonEdge(c.wasHeld, c.heldNow, c.pressed);
    EXPECT_EQ(e.held, c.held) << c.wasHeld << c.heldNow << c.pressed;
    EXPECT_EQ(e.down, c.down) << c.wasHeld << c.heldNow << c.pressed;
    EXPECT_EQ(e.up, c.up) << c.wasHeld << c.heldNow << c.pressed;
  }
}

TEST(InputMathTest, ScreenCoordinatesHaveTheOriginBottomLeftWithYUp) {
  EXPECT_EQ(WindowToScreen({10, 0}, 960), glm::vec2(10, 960));
  EXPECT_EQ(WindowToScreen({10, 900}, 960), glm::vec2(10, 60));
  EXPECT_EQ(NormalizedToScreen({0.5f, 0.25f}, 540, 960), glm::vec2(270, 720));
  EXPECT_EQ(NormalizedToScreen({0, 1}, 540, 960), glm::vec2(0, 0));
}

}  // namespace
}  // namespace qs
