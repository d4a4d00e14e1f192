// The shift clock (text and ring) and the expert-mode productivity bar.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "platform/device/log.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "support/runtime_fixture.h"
#include "ui/productivity_bar.h"
#include "ui/shift_clock.h"

namespace qs {
namespace {

// Adds up the differences of the four channels, alpha included. It is 0 for equal colours and at
// most 4 for channels between 0 and 1.
float Distance(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
}

class ClockTest : public test::RuntimeTest {
 protected:
  // The clock is added first and wired afterwards; its fields are in place before a test runs the
  // first frame.
  void SetUp() override {
    // The cases imply a shift of six clock hours, or 360 minutes: 180 s after 8:00 the clock shows
    // 11:00.
    status.gameTime = 360;  // one second of shift per clock minute keeps the cases readable
    status.timetable = &timetable;
    SceneObject& o = NewObject("clock");
    text = &NewObject("text", &o.transform()).AddComponent<TextLabel>();
    ring = &NewObject("ring", &o.transform()).AddComponent<UiImage>();
    Clock& c = o.AddComponent<Clock>();
    c.clock = text;
    c.filler = ring;
    c.gameStatus = &status;
  }
  TimetableSO timetable;
  GameStatusSO status;
  TextLabel* text = nullptr;
  UiImage* ring = nullptr;
};

TEST_F(ClockTest, ShowsTimeOfDayAndShiftProgress) {
  struct Case {
    float startTime;
    float elapsed;  // seconds of a 360 s shift
    bool expert;
    const char* text;
    float ring;
  };
  // The time shown is the start hour plus the elapsed share of the shift. From 22:00, 270 s add
  // 4.5 hours, which makes 26.5 and wraps to 02:30. Minutes are cut and not rounded: 359.5 s after
  // 8:00 still shows 13:59.
  const Case cases[] = {
      {22, 0, false, "22:00", 0},
      {8, 180, false, "11:00", 0.5f},
      {8, 5.5f, false, "08:05", 5.5f / 360},  // both parts keep two digits
      {22, 270, false, "02:30", 0.75f},       // past midnight
      {8, 359.5f, false, "13:59", 359.5f / 360},
      {8, 360, false, "14:00", 1},
      {8, 180, true, "11:00", 0},  // expert mode has no end time to fill toward
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    timetable.startTime = k.startTime;
    status.expertMode = k.expert;
    // The status holds the time left and not the time passed, so the elapsed seconds are turned
    // round first.
    status.SetRemainingGameTime(status.gameTime - k.elapsed);
    RunFrames(1);
    EXPECT_EQ(text->text, k.text);
    EXPECT_NEAR(ring->fillAmount, k.ring, 1e-5);
  }
}

TEST_F(ClockTest, FollowsTheShiftFrameByFrame) {
  timetable.startTime = 6;
  // 59.5 s are 59 full minutes and 60.5 s are 60, so the hour changes between the two readings.
  status.SetRemainingGameTime(status.gameTime - 59.5f);
  RunFrames(1);
  EXPECT_EQ(text->text, "06:59");
  status.SetRemainingGameTime(status.gameTime - 60.5f);
  RunFrames(1);
  EXPECT_EQ(text->text, "07:00");
}

TEST_F(ClockTest, UnwiredClockLogsOnceAndKeepsRunning) {
  // The capture has to exist before the clock is added, so that a warning given while it starts is
  // counted too.
  LogCapture capture;
  NewObject("bare").AddComponent<Clock>();
  RunFrames(30);
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

class ProductivityBarTest : public test::RuntimeTest {
 protected:
  ProductivityBar& MakeBar() {
    // Holds back the bar's start until its filler and status are set; the scope closes on return,
    // so callers see the bar already set up.
    BuildScope build(rt.scene());
    SceneObject& o = NewObject("bar");
    filler = &NewObject("filler", &o.transform()).AddComponent<UiImage>();
    filler->type = UiImage::Type::Filled;
    // Not full on purpose: a fill of 1 later proves that the bar set it.
    filler->fillAmount = 0.3f;
    ProductivityBar& bar = o.AddComponent<ProductivityBar>();
    bar.filler = filler;
    bar.gameStatus = &status;
    return bar;
  }
  GameStatusSO status;
  UiImage* filler = nullptr;
};

TEST_F(ProductivityBarTest, HiddenInNormalGamesShownFullInExpertMode) {
  for (bool expert : {false, true}) {
    SCOPED_TRACE(expert ? "expert" : "normal");
    status.expertMode = expert;
    // The level is put back to 1 in both modes, also when the bar hides itself, so a value left
    // over from an earlier game does not carry on.
    status.productivityLevel = 0.4f;
    ProductivityBar& bar = MakeBar();
    EXPECT_EQ(bar.sceneObject().activeSelf(), expert);
    EXPECT_FLOAT_EQ(status.productivityLevel, 1);
    EXPECT_FLOAT_EQ(filler->fillAmount, 1);
  }
}

TEST_F(ProductivityBarTest, FillFollowsTheProductivityLevel) {
  status.expertMode = true;
  MakeBar();
  for (float level : {0.8f, 0.3f, 0.0f}) {
    status.productivityLevel = level;
    RunFrames(1);
    EXPECT_FLOAT_EQ(filler->fillAmount, level);
  }
}

TEST_F(ProductivityBarTest, BlinksBetweenAmberAndRedBelowAQuarter) {
  status.expertMode = true;
  MakeBar();
  // Just under the limit of a quarter, at which the blinking starts.
  status.productivityLevel = 0.2f;
  RunFrames(1);
  Color previous = filler->color;
  // Each starts at the far end, so the blink has to travel to both ends of the range to pass the
  // last two checks.
  float reddest = 1;
  float amberest = 0;
  for (int i = 0; i < 90; ++i) {
    RunFrames(1);
    const Color c = filler->color;
    // The colour has to move on each frame; a blink that rested for even one frame would stop the
    // test here.
    ASSERT_GT(Distance(c, previous), 1e-4f) << "frame " << i;
    // A blend of the two: red stays up, green and blue fall together toward red.
    ASSERT_GE(c.r, 0.97f - 1e-5f);
    // Green over 0.81 and blue over 0.45 both give the share of amber, 1 for amber and 0 for red.
    // Half-way, 0.405 and 0.225 both give 0.5, so unequal shares mean a colour off the line
    // between the two.
    ASSERT_NEAR(c.g / 0.81f, c.b / 0.45f, 1e-3);
    reddest = std::min(reddest, c.g / 0.81f);
    amberest = std::max(amberest, c.g / 0.81f);
    previous = c;
  }
  // 2 x time bounces over the whole range in one second.
  EXPECT_LT(reddest, 0.05f);
  EXPECT_GT(amberest, 0.95f);
}

TEST_F(ProductivityBarTest, EasesBackToItsColourAboveAQuarter) {
  status.expertMode = true;
  MakeBar();
  status.productivityLevel = 0.1f;
  RunFrames(20);  // blinking
  status.productivityLevel = 0.5f;
  float last = Distance(filler->color, ProductivityBar::NORMAL_COLOR);
  // The blink must have moved the colour away from normal, or there would be no difference left to
  // ease.
  ASSERT_GT(last, 0.05f);
  RunFrames(1);
  const float firstStep = Distance(filler->color, ProductivityBar::NORMAL_COLOR);
  // A frame takes 2 x dt of the remaining difference: an ease, not a jump.
  EXPECT_NEAR(firstStep, last * (1 - 2.0f / 60), 1e-4);
  last = firstStep;
  // Each frame keeps 1 - 2/60, about 0.967, of the difference. After 240 frames roughly 0.0003 of
  // it is left, which is why the last check can ask for less than 0.001.
  for (int i = 0; i < 240; ++i) {
    RunFrames(1);
    const float d = Distance(filler->color, ProductivityBar::NORMAL_COLOR);
    // The difference may shrink or stay but not grow, so an ease that overshot or a blink that
    // went on would fail.
    ASSERT_LE(d, last + 1e-6f);
    last = d;
  }
  EXPECT_LT(last, 1e-3f);
}

TEST_F(ProductivityBarTest, UnwiredBarLogsOnceAndStaysHarmless) {
  LogCapture capture;
  {
    BuildScope build(rt.scene());
    NewObject("bare").AddComponent<ProductivityBar>();
  }
  RunFrames(30);
  // Thirty frames without a filler or a status give one warning in total, not one per frame.
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace qs
