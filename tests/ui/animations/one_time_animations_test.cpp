// The one-time animations: the common shape (first value in the starting step, one value per
// frame of scaled time, the exact end value, no waiting at all for a time of 0), each member's
// curve at the middle and the end, the elastic members' delay, the fall from two screen
// heights, the shake that ends where it began, the text fades that may overshoot, and a target
// destroyed mid-way.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/penner_animation.h"
#include "platform/loop/clock.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "support/runtime_fixture.h"
#include "ui/animations/shared_one_time_animations.h"

namespace qs {
namespace {

using A = SharedOneTimeAnimations;
using P = PennerAnimation;
// Half a second is 30 frames at 60 a second, so the middle of a curve lies at 0.25 s, the first
// argument of the expected values below.
constexpr float kT = 0.5f;

// A component that only hosts routines.
class Host : public Component {};

// The routines run on a host object of their own, apart from the targets they move. A target can
// therefore be destroyed without taking the routine's owner with it.
class OneTimeTest : public test::RuntimeTest {
 public:
  OneTimeTest() {
    host = &NewObject("Host").AddComponent<Host>();
    // CreateObject<UiRect> gives the object a UiRect as its transform, which is what makes this
    // cast valid.
    rect = &static_cast<UiRect&>(rt.scene().CreateObject<UiRect>("Rect").transform());
    image = &rect->sceneObject().AddComponent<UiImage>();
    group = &rect->sceneObject().AddComponent<CanvasGroup>();
    label = &rt.scene().CreateObject<UiRect>("Label").AddComponent<TextLabel>();
    tr = &NewObject("Plain").transform();
  }
  // The routine runs at once up to its first wait, so a test can check the starting value right
  // after this call, before a frame has passed.
  RoutineHandle Run(Routine r) { return host->StartRoutine(std::move(r)); }
  // Runs frames until the routine ends; how many it took.
  int Finish(const RoutineHandle& h, int limit = 600) {
    int n = 0;
    // The limit of 600 frames, ten seconds, keeps a routine that does not end from hanging the
    // test; the count returned is then the limit itself.
    while (h.IsRunning() && n < limit) {
      RunFrames(1);
      ++n;
    }
    return n;
  }
  Component* host = nullptr;
  UiRect* rect = nullptr;
  UiImage* image = nullptr;
  CanvasGroup* group = nullptr;
  TextLabel* label = nullptr;
  Transform* tr = nullptr;
};

// Members sharing the common shape: set up, start, read the value at the middle and the end.
struct ShapeCase {
  const char* name;
  // Both functions take the fixture as an argument because the table of cases is built before a
  // fixture exists; each test then passes itself in.
  std::function<Routine(OneTimeTest&)> make;
  std::function<float(OneTimeTest&)> value;
  float middle;  // the value half-way (clock = T / 2)
  float end;
};

// Joins the shared targets with the case table, so one test body covers the members that follow
// the common shape.
class Shapes : public OneTimeTest, public ::testing::WithParamInterface<ShapeCase> {};

// Lets GoogleTest print a case by its name; without it a failure would show the raw bytes of the
// struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

TEST_P(Shapes, SetTheirCurveFrameByFrameAndEndOnTheExactValue) {
  const ShapeCase& c = GetParam();
  RunFrames(1);
  // The value at clock 0 is written inside this call. Fifteen frames later the clock stands at
  // 15/60 = 0.25 s, half of kT.
  RoutineHandle h = Run(c.make(*this));
  RunFrames(15);  // the value set in the 16th step is the one for 15 frames of clock: T / 2
  // The clock is a sum of frame steps, so the middle gets a tolerance. The end is compared far
  // more tightly, as a member finishes by setting the end value itself.
  EXPECT_NEAR(c.value(*this), c.middle, 1e-3f);
  Finish(h);
  EXPECT_FLOAT_EQ(c.value(*this), c.end);
}

float Y(OneTimeTest& t) { return t.rect->anchoredPosition().y; }
float X(OneTimeTest& t) { return t.rect->anchoredPosition().x; }
// Reads the plain transform, while RectScale reads the rectangle; a case has to use the one its
// member moves.
float Scale(OneTimeTest& t) { return t.tr->localScale().x; }
float RectScale(OneTimeTest& t) { return t.rect->localScale().x; }

// The expected values call the curves as (time, start, change, duration). The third number is the
// change and not the end: a fade from 1 to 0 passes -1, a scale from 1 to 2 passes 1. The lambda
// at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Members, Shapes,
    ::testing::Values(
        ShapeCase{"TranslateRectangle",
                  [](OneTimeTest& t) {
                    // The curve gives a share between 0 and 1, which is then scaled by the
                    // distance: half-way that is 0.5 * 100 = 50.
                    return A::TranslateRectangle(t.rect, 0, 0, kT, {0, 0, 0}, {0, 100, 0});
                  },
                  Y, P::QuadEaseInOut(0.25f, 0, 1, kT) * 100, 100},
        ShapeCase{"Translate",
                  [](OneTimeTest& t) {
                    return A::Translate(t.tr, 0, 0, kT, {0, 0, 0}, {40, 0, 0});
                  },
                  [](OneTimeTest& t) { return t.tr->position().x; }, 20, 40},
        ShapeCase{"TranslateSameSpeed",
                  [](OneTimeTest& t) {
                    return A::TranslateSameSpeed(t.tr, 0, 0, kT, {0, 0, 0}, {40, 0, 0});
                  },
                  [](OneTimeTest& t) { return t.tr->position().x; }, 20, 40},
        ShapeCase{"LinearFadeGroup", [](OneTimeTest& t) { return A::LinearFade(t.group, 1, 0, kT); },
                  [](OneTimeTest& t) { return t.group->alpha; }, 0.5f, 0},
        ShapeCase{"LinearFadeImage", [](OneTimeTest& t) { return A::LinearFade(t.image, 0, 1, kT); },
                  [](OneTimeTest& t) { return t.image->color.a; }, 0.5f, 1},
        ShapeCase{"ExpoFade", [](OneTimeTest& t) { return A::ExpoFade(t.image, 0, 1, kT); },
                  [](OneTimeTest& t) { return t.image->color.a; }, P::ExpoEaseIn(0.25f, 0, 1, kT), 1},
        ShapeCase{"CubicFade", [](OneTimeTest& t) { return A::CubicFade(t.image, 1, 0, kT); },
                  [](OneTimeTest& t) { return t.image->color.a; }, P::CubicEaseIn(0.25f, 1, -1, kT), 0},
        ShapeCase{"BackEaseSlideInYRect", [](OneTimeTest& t) { return A::BackEaseSlideInY(t.rect, 80, kT); }, Y,
                  P::BackEaseInOut(0.25f, 0, 80, kT), 80},
        ShapeCase{"BackEaseSlideInX", [](OneTimeTest& t) { return A::BackEaseSlideInX(t.rect, 80, kT); }, X,
                  P::BackEaseInOut(0.25f, 0, 80, kT), 80},
        ShapeCase{"BackEaseSlideInYTransform", [](OneTimeTest& t) { return A::BackEaseSlideInY(t.tr, 80, kT); },
                  [](OneTimeTest& t) { return t.tr->localPosition().y; }, P::BackEaseInOut(0.25f, 0, 80, kT), 80},
        ShapeCase{"ElasticSlideInY", [](OneTimeTest& t) { return A::ElasticSlideInY(t.tr, 80, kT); },
                  [](OneTimeTest& t) { return t.tr->localPosition().y; }, P::ElasticEaseOut(0.25f, 0, 80, kT), 80},
        ShapeCase{"CubicSlideInY", [](OneTimeTest& t) { return A::CubicSlideInY(t.rect, 80, kT); }, Y,
                  P::CubicEaseOut(0.25f, 0, 80, kT), 80},
        ShapeCase{"CubicSlideOutY", [](OneTimeTest& t) { return A::CubicSlideOutY(t.rect, -80, kT); }, Y,
                  P::CubicEaseIn(0.25f, 0, -80, kT), -80},
        ShapeCase{"ElasticInScaleFromTo", [](OneTimeTest& t) { return A::ElasticInScaleFromTo(t.rect, 1, 2, kT); },
                  RectScale, P::ElasticEaseIn(0.25f, 1, 1, kT), 2},
        ShapeCase{"EaseBackInScaleFromTo", [](OneTimeTest& t) { return A::EaseBackInScaleFromTo(t.tr, 1, 2, kT); },
                  Scale, P::BackEaseIn(0.25f, 1, 1, kT), 2},
        ShapeCase{"EaseExpoInScaleFromToEasesBothWays",
                  [](OneTimeTest& t) { return A::EaseExpoInScaleFromTo(t.tr, 1, 2, kT); }, Scale,
                  P::ExpoEaseInOut(0.25f, 1, 1, kT), 2},
        ShapeCase{"EaseBackOutScaleFromTo", [](OneTimeTest& t) { return A::EaseBackOutScaleFromTo(t.rect, 1, 2, kT); },
                  RectScale, P::BackEaseOut(0.25f, 1, 1, kT), 2}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(OneTimeTest, TheFirstValueIsSetInTheStartingStepAndNoTimeMeansTheEndAtOnce) {
  RunFrames(1);
  // Moved off the start value first, so that finding (0, 0) after the call proves that the routine
  // wrote it.
  rect->SetAnchoredPosition({5, 7});
  RoutineHandle h = Run(A::TranslateRectangle(rect, 0, 0, kT, {0, 0, 0}, {0, 100, 0}));
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, 0)) << "the value at clock 0, in the step it started";
  // Stopped because the next routine moves the same rectangle, and the two would overwrite each
  // other's position.
  h.Stop();
  Run(A::CubicSlideInY(rect, 33, 0));
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 33) << "T = 0: the end value without a frame";
  // A negative time is treated like 0: the alpha is at its end value of 0.9 when the call returns.
  Run(A::LinearFade(group, 0.3f, 0.9f, -1));
  EXPECT_FLOAT_EQ(group->alpha, 0.9f);
}

TEST_F(OneTimeTest, TheSlidesKeepWhatTheOtherAxisDoesMeanwhile) {
  RunFrames(1);
  RoutineHandle h = Run(A::CubicSlideInY(rect, 100, kT));
  RunFrames(5);
  // Stands for something else moving x during the slide. The member must take x as it finds it;
  // writing back a position saved at the start would lose the 42.
  rect->SetAnchoredPosition({42, rect->anchoredPosition().y});
  Finish(h);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(42, 100));
}

TEST_F(OneTimeTest, ElasticGrowthWaitsAFrameEvenWithoutADelayThenBouncesToOne) {
  RunFrames(1);
  // 0.4 is neither the 0 the growth starts from nor the 1 it ends on, so it shows that nothing has
  // been written yet.
  tr->SetLocalScale(glm::vec3(0.4f));
  RoutineHandle h = Run(A::ElasticGrowth(tr, 0, 0, kT));
  EXPECT_FLOAT_EQ(tr->localScale().x, 0.4f) << "nothing before the delay";
  RunFrames(1);
  EXPECT_FLOAT_EQ(tr->localScale().x, 0.0f) << "scale 0 on the frame after the start";
  const int frames = Finish(h);
  // 0.5 s is 30 frames, and the clock has to go past it, which takes one more; rounding in the
  // summed steps can shift this by one.
  EXPECT_NEAR(frames, 31, 1) << "it reaches 1 once the clock passes 0.5 s";
  EXPECT_EQ(tr->localScale(), glm::vec3(1.0f));
  // The handle is reused, which is fine here because the growth has already ended.
  h = Run(A::ElasticShrink(tr, 0, 0, kT));
  Finish(h);
  EXPECT_EQ(tr->localScale(), glm::vec3(0.0f));
}

TEST_F(OneTimeTest, TheElasticDelayLiesBetweenTheMinimumAndTheMinimumPlusTheMaximum) {
  // The delay is random, so the bounds are tried on 20 draws and not on one.
  for (int run = 0; run < 20; ++run) {
    // 0.5 serves as a marker: the growth's first write sets the scale to 0, so the loop below
    // counts frames until the marker is gone.
    tr->SetLocalScale(glm::vec3(0.5f));
    RoutineHandle h = Run(A::ElasticGrowth(tr, 0.5f, 0.25f, 0.1f));
    int waited = 0;
    while (tr->localScale().x == 0.5f && waited < 200) {
      RunFrames(1);
      ++waited;
    }
    EXPECT_GE(waited, 30);
    // The delay lies between 0.5 s and 0.5 + 0.25 = 0.75 s, or 30 to 45 frames; one more is
    // allowed for the frame in which the wait is seen to be over.
    EXPECT_LE(waited, 46);
    Finish(h);
  }
}

TEST_F(OneTimeTest, FallRectangleStartsTwoScreenHeightsAboveAndBouncesIn) {
  RunFrames(1);
  RoutineHandle h = Run(A::FallRectangle(rect, 0, 0, kT, {10, 20, 0}));
  // The height is added to the target's own y: on a screen 1000 high the fall would start at 20 +
  // 2000 = 2020. x is already at its final 10.
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10, 20 + 2.0f * static_cast<float>(Screen::height())));
  Finish(h);
  EXPECT_EQ(rect->anchoredPosition(), glm::vec2(10, 20));
}

TEST_F(OneTimeTest, TheShakeEndsExactlyWhereItStarted) {
  tr->SetLocalPosition({3, 4, 5});
  RunFrames(1);
  RoutineHandle h = Run(A::EaseOutShake(tr, kT, 2));
  RunFrames(10);
  EXPECT_NE(tr->localPosition(), glm::vec3(3, 4, 5));
  // Ten of the thirty frames have run, so the shake is under way: off its place, but not further
  // than the strength of 2.
  EXPECT_LE(glm::length(tr->localPosition() - glm::vec3(3, 4, 5)), 2.0f);
  Finish(h);
  // An exact comparison, so offsets that merely cancel out to nearly the same place would not be
  // enough.
  EXPECT_EQ(tr->localPosition(), glm::vec3(3, 4, 5));
}

TEST_F(OneTimeTest, TheTextFadesTakeTheirTimeAndMayOvershootByAStep) {
  label->color = Color(0.2f, 0.4f, 0.6f, 0.5f);
  RunFrames(1);
  RoutineHandle h = Run(A::FadeTextToFullAlpha(label, 1.0f));
  // The label's own alpha of 0.5 is ignored. The fade starts from 0 and takes a step of 1/60 over
  // its 1 s, the first within the call itself.
  EXPECT_NEAR(label->color.a, 1.0f / 60, 1e-5f) << "from nothing, one step up, in its own colour";
  EXPECT_FLOAT_EQ(label->color.r, 0.2f);
  const int frames = Finish(h);
  EXPECT_NEAR(frames, 61, 2);
  EXPECT_GE(label->color.a, 1.0f);
  // The fade stops once alpha has reached 1 and does not cut it back, so the result may lie up to
  // one step of 1/60 above.
  EXPECT_LT(label->color.a, 1.0f + 1.0f / 60 + 1e-4f);
  h = Run(A::FadeTextToZeroAlpha(label, 0.5f));
  // Over 0.5 s the step is twice as large: (1/60) / 0.5 = 1/30, taken from a full alpha of 1.
  EXPECT_NEAR(label->color.a, 1.0f - 1.0f / 30, 1e-5f);
  Finish(h);
  EXPECT_LE(label->color.a, 0.0f);
}

TEST_F(OneTimeTest, EverythingStandsStillWhileTheGameIsPaused) {
  RunFrames(1);
  Run(A::LinearFade(group, 0, 1, kT));
  RunFrames(6);
  Time::SetTimeScale(0);
  RunFrames(1);  // the step already counted for the last running frame
  // Read after the frame above, which may still move the fade; from here on 60 frames must change
  // nothing.
  const float at = group->alpha;
  RunFrames(60);
  EXPECT_FLOAT_EQ(group->alpha, at);
  Time::SetTimeScale(1);
}

TEST_F(OneTimeTest, ATargetDestroyedMidwayEndsTheRoutine) {
  RunFrames(1);
  RoutineHandle h = Run(A::CubicSlideInY(rect, 100, kT));
  RunFrames(3);
  // This removes the target while the host lives on, so the routine has to notice by itself that
  // its rectangle is gone and end.
  Destroy(&rect->sceneObject());
  RunFrames(2);
  EXPECT_FALSE(h.IsRunning());
}

}  // namespace
}  // namespace qs
