// The running score on the HUD and the gauges' first-shift names.
#include <gtest/gtest.h>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/player_profile_so.h"
#include "platform/ui/text_label.h"
#include "support/runtime_fixture.h"
#include "ui/score_counter.h"

namespace qs {
namespace {

// Drives a score counter and the first-shift gauge label through real frames and checks what they
// show. The fixture hands the counter a status object pointing at the score asset; tests then
// write landing counts straight into that asset, and the counter picks them up on the next frame.
// The label instead listens for the game-initialized event, which carries the player's profile.
class ScoreCounterTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    status.gameScore = &score;
    SceneObject& o = NewObject("score");
    SceneObject& plate = NewObject("plate", &o.transform());
    text = &NewObject("text", &plate.transform()).AddComponent<TextLabel>();
    counter = &o.AddComponent<ScoreCounter>();
    counter->text = text;
    counter->pop = &plate.transform();
    counter->gameStatus = &status;
  }
  GameScoreSO score;
  GameStatusSO status;
  TextLabel* text = nullptr;
  ScoreCounter* counter = nullptr;
};

TEST_F(ScoreCounterTest, ShowsThePointsOfTheLandingsSoFarWithHitsTakingOff) {
  RunFrames(1);
  EXPECT_EQ(text->text, "0");
  score.perfectDrops = 3;
  score.goodDrops = 1;
  score.normalDrops = 2;
  score.hits = 1;
  RunFrames(1);
  // 75 + 10 + 10 - 15 = 80, with each count given a different weight so that swapped grades would
  // show.
  EXPECT_EQ(text->text, std::to_string(3 * 25 + 10 + 2 * 5 - 15));
  score.Reset();
  score.hits = 2;
  RunFrames(1);
  // Two hits and no landings give -30: the total is not held at zero.
  EXPECT_EQ(text->text, "-30");
}

TEST_F(ScoreCounterTest, PopsWhenTheScoreChangesAndSettles) {
  RunFrames(3);
  EXPECT_FLOAT_EQ(counter->pop->localScale().x, 1.0f);
  score.perfectDrops = 1;
  RunFrames(1);
  EXPECT_GT(counter->pop->localScale().x, 1.2f);
  // The cast drops any part frame, so two spare frames make sure the pop is over.
  RunFrames(static_cast<int>(ScoreCounter::POP_TIME * 60) + 2);
  EXPECT_FLOAT_EQ(counter->pop->localScale().x, 1.0f);
}

class FirstShiftLabelTest : public test::RuntimeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstShiftLabelTest, TheGaugesAreNamedOnlyWhileTheTutorialIsOn) {
  SceneObject* label = nullptr;
  {
    BuildScope scope(rt.scene());  // as the scene is built: wired before it wakes
    SceneObject& o = NewObject("legend");
    label = &NewObject("label", &o.transform());
    o.AddComponent<FirstShiftLabel>().label = label;
  }
  EXPECT_FALSE(label->activeSelf()) << "hidden until the game says";
  PlayerProfileSO profile;
  profile.tutorialOn = GetParam();
  GameStatusSO status;
  EventBus::Raise(GameEvent_GameInitialized(&status, &profile));
  // Runs once with the tutorial on and once off; the event alone decides, as no frame runs in
  // between.
  EXPECT_EQ(label->activeSelf(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Tutorial, FirstShiftLabelTest, ::testing::Bool());

}  // namespace
}  // namespace qs
