// The loop animations: each motion's curve around the rest pose, the phase that ping-pongs
// between 0 and 1 (turning only once past an end), a speed of 0, an offset of 1, a new rest
// pose after disabling and enabling, the rock dropping the rest z angle, and the
// authoring-time random offset.
#include <gtest/gtest.h>

#include <cmath>

#include "core/penner_animation.h"
#include "platform/loop/clock.h"
#include "support/runtime_fixture.h"
#include "ui/animations/shared_loop_animations.h"

namespace qs {
namespace {

using Motion = SharedLoopAnimations::AvailableAnimations;
using P = PennerAnimation;

class LoopTest : public test::RuntimeTest {
 protected:
  // The build scope holds back the component's start until it closes on return, so the loop starts
  // with these fields and not with its defaults. The rest pose is (10, 20, 30), with a different
  // number per axis so that a mix-up shows.
  SharedLoopAnimations& Make(Motion motion, float change, float speed, float offset = 0) {
    BuildScope build(rt.scene());
    SceneObject& o = NewObject("Item");
    o.transform().SetLocalPosition({10, 20, 30});
    auto& loop = o.AddComponent<SharedLoopAnimations>();
    loop.itemAnimation = motion;
    loop.changeInValue = change;
    loop.animationSpeed = speed;
    loop.offset = offset;
    return loop;
  }
};

TEST_F(LoopTest, AHoverBobsBetweenTheRestHeightAndTheAmplitudeAndBack) {
  SharedLoopAnimations& loop = Make(Motion::Hover, 6, 1);
  Transform& t = loop.transform();
  // Both start at the opposite end, top at the rest height and low at the peak of 20 + 6, so the
  // motion itself has to reach each limit.
  float top = 20, low = 26;
  for (int i = 0; i < 240; ++i) {  // two back-and-forths of 2 s
    RunFrames(1);
    top = std::max(top, t.localPosition().y);
    low = std::min(low, t.localPosition().y);
    EXPECT_FLOAT_EQ(t.localPosition().x, 10);
    EXPECT_FLOAT_EQ(t.localPosition().z, 30);
  }
  EXPECT_NEAR(top, 26, 0.01f);
  EXPECT_NEAR(low, 20, 0.01f);
}

TEST_F(LoopTest, SwayAndHoverOnZMoveTheirOwnAxisOnly) {
  SharedLoopAnimations& sway = Make(Motion::Sway, 4, 2);
  // At speed 2 the phase gains 2/60 a frame, so 15 frames bring it to about one half.
  RunFrames(15);
  EXPECT_GT(sway.transform().localPosition().x, 10);
  EXPECT_FLOAT_EQ(sway.transform().localPosition().y, 20);
  // The phase carries over to the new motion, so a single frame is enough to lift z above its rest
  // of 30.
  sway.itemAnimation = Motion::HoverOnZ;  // read anew each frame
  RunFrames(1);
  EXPECT_GT(sway.transform().localPosition().z, 30);
}

TEST_F(LoopTest, ASqueezeSwapsTheSquashBetweenXAndY) {
  SharedLoopAnimations& loop = Make(Motion::Squeeze, 0.2f, 1);
  RunFrames(1);
  const glm::vec3 s = loop.transform().localScale();
  EXPECT_NEAR(s.x, 0.8f, 0.01f) << "phase 0: x squashed";
  EXPECT_NEAR(s.y, 1.0f, 0.01f);
  // With the first frame this makes 60, one second at speed 1, which takes the phase from 0 to 1.
  // The squash is 1 - 0.2 = 0.8 and has moved from x to y.
  RunFrames(59);
  const glm::vec3 later = loop.transform().localScale();
  EXPECT_NEAR(later.x, 1.0f, 0.01f) << "phase 1: y squashed";
  EXPECT_NEAR(later.y, 0.8f, 0.01f);
  EXPECT_FLOAT_EQ(later.z, 1.0f);
}

TEST_F(LoopTest, ARockSwingsAboutZeroAndDropsTheRestZAngle) {
  // Not built with Make, because the tilt of 40 has to be in place before the component is added.
  SceneObject& o = NewObject("Tilted");
  o.transform().SetLocalEulerAngles({0, 0, 40});
  auto& loop = o.AddComponent<SharedLoopAnimations>();
  loop.itemAnimation = Motion::Rock;
  loop.changeInValue = 20;
  loop.animationSpeed = 1;
  loop.OnDisable();  // restart with the fields set (added awake with the defaults)
  loop.OnEnable();
  float high = -1000, low = 1000;
  for (int i = 0; i < 130; ++i) {
    RunFrames(1);
    float z = o.transform().localEulerAngles().z;
    // Angles can come back in the range 0 to 360, where a swing to -10 reads as 350; this folds it
    // back to -10.
    if (z > 180) z -= 360;
    high = std::max(high, z);
    low = std::min(low, z);
  }
  // The change of 20 is the full width, so 10 to either side. Had the rest angle been kept, the
  // swing would run from 30 to 50.
  EXPECT_NEAR(high, 10, 0.2f);
  EXPECT_NEAR(low, -10, 0.2f);
}

TEST_F(LoopTest, ASpeedOfZeroHoldsTheValueOfTheOffset) {
  SharedLoopAnimations& loop = Make(Motion::Hover, 6, 0, 0.5f);
  RunFrames(30);
  // The phase stays at 0.5, where the curve has covered half the change: 20 + 6 / 2 = 23.
  EXPECT_FLOAT_EQ(loop.transform().localPosition().y, P::QuadEaseInOut(0.5f, 20, 6, 1));
}

TEST_F(LoopTest, AnOffsetOfOneTurnsAtOnceAndRunsBack) {
  SharedLoopAnimations& loop = Make(Motion::Hover, 6, 1, 1);
  RunFrames(1);
  const float first = loop.transform().localPosition().y;
  // The phase would go to 1 + 1/60, is held at 1 and turns round there, which gives 20 + 6 = 26 on
  // the first frame.
  EXPECT_FLOAT_EQ(first, 26) << "overshot, turned and clamped to 1";
  RunFrames(10);
  EXPECT_LT(loop.transform().localPosition().y, first);
}

TEST_F(LoopTest, DisablingStopsWhereItIsAndEnablingTakesThatPoseAsTheRest) {
  SharedLoopAnimations& loop = Make(Motion::Hover, 6, 1);
  // Half a second stops the bob near y = 23, away from the old rest, so the new top of about 29
  // can be told from the old one of 26.
  RunFrames(30);
  loop.SetEnabled(false);
  const float stopped = loop.transform().localPosition().y;
  RunFrames(30);
  EXPECT_FLOAT_EQ(loop.transform().localPosition().y, stopped);
  loop.SetEnabled(true);
  float top = 0;
  for (int i = 0; i < 130; ++i) {
    RunFrames(1);
    top = std::max(top, loop.transform().localPosition().y);
  }
  EXPECT_NEAR(top, stopped + 6, 0.01f);
}

TEST_F(LoopTest, TheMotionStandsStillWhileTheGameIsPaused) {
  SharedLoopAnimations& loop = Make(Motion::Hover, 6, 1);
  RunFrames(10);
  const float y = loop.transform().localPosition().y;
  // The time scale is set through a static call and is not part of this loop, so the test puts it
  // back at the end.
  Time::SetTimeScale(0);
  RunFrames(30);
  EXPECT_FLOAT_EQ(loop.transform().localPosition().y, y);
  Time::SetTimeScale(1);
}

TEST_F(LoopTest, RandomizeOffsetPicksAPhaseOnceAndClearsTheSwitch) {
  SharedLoopAnimations& loop = Make(Motion::Hover, 6, 1);
  loop.randomizeOffset = true;
  loop.Configure();
  EXPECT_FALSE(loop.randomizeOffset);
  EXPECT_GE(loop.offset, 0.0f);
  EXPECT_LE(loop.offset, 1.0f);
  const float chosen = loop.offset;
  // The switch is off by now, so a second call must leave the chosen offset alone; otherwise the
  // phase would change whenever the object is configured.
  loop.Configure();
  EXPECT_EQ(loop.offset, chosen);
}

}  // namespace
}  // namespace qs
