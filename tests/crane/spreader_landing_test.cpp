// The spreader's contacts on a small harbour, driven only through injected input: grades by
// presses, hits and their camera shake, the landing limit at each game speed, pick-up and
// release with their delivery counters, resting places, abandoned and refused releases, the
// tutorial's end and its save, and the collision layer that must follow the depth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/event_bus.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "support/crane_fixture.h"

namespace qs {
namespace {

using test::HarbourSetup;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SpreaderLandingTest : public test::CraneTest {
 protected:
  // Loading: the trailer's container lifted gently, carried up and lowered over the ship.
  void CarryTrailerContainerToShip() {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop()));
    ASSERT_NO_FATAL_FAILURE(WaitForControl());
    ASSERT_TRUE(spreader->cargo);
    ASSERT_NO_FATAL_FAILURE(RiseToOtherDepth());
    ASSERT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnShip);
    ASSERT_EQ(Position(), glm::vec3(18, 165, 0));
  }
  // Unloading: up from the trailer to the ship, empty.
  void GoToShipEmpty() {
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RiseToOtherDepth());
    ASSERT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnShip);
  }
  // Watches the camera for `seconds`: the farthest it got from where the scene put it.
  float CameraExcursion(double seconds) {
    const glm::vec3 pivot = layout::kCameraPosition;
    float farthest = 0;
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      Frames(1);
      farthest = std::max(farthest, glm::distance(camera->transform().position(), pivot));
    }
    return farthest;
  }
  // Every hit looks the same: -15 with grade -1, a bad landing, the hit preset, a shaking
  // camera that comes back, the container still hanging, and the spreader driven again.
  void ExpectHit(Transform* hanging) {
    const glm::vec3 pivot = layout::kCameraPosition;
    ASSERT_EQ(events.scores.size(), 1u);
    EXPECT_EQ(events.scores[0].tries, -1);
    EXPECT_EQ(events.scores[0].score, -15);
    EXPECT_EQ(events.badLandings, 1);
    EXPECT_EQ(events.perfectLandings, 0);
    EXPECT_THAT(fxLog, ElementsAre("hit"));
    EXPECT_TRUE(hitShip->isPlaying());
    const float excursion = CameraExcursion(0.4);
    EXPECT_GT(excursion, 0.0f);
    EXPECT_LE(excursion, 1.0f + 1e-4f);  // strength at most 0.5, doubled
    ASSERT_NO_FATAL_FAILURE(WaitForControl());
    EXPECT_EQ(camera->transform().position(), pivot);
    EXPECT_EQ(spreader->cargo.get(), hanging);
    EXPECT_EQ(hanging->parent(), &spreader->transform());
    EXPECT_EQ(events.actionsOnShip, 0);
  }
};

struct PressCase {
  int presses;
  int grade;
  int points;
  const char* preset;
};

class GradeByPressesTest : public SpreaderLandingTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(GradeByPressesTest, LandingOnAFreeBayIsGradedByDownwardPresses) {
  const PressCase k = GetParam();
  Build();
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  Transform* carried = spreader->cargo;
  events.Clear();
  fxLog.clear();

  // Short presses high above the bay: each one counts, none reaches it.
  for (int i = 1; i < k.presses; ++i) {
    Tap(3);
    Frames(40);
  }
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));

  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.scores[0].tries, k.grade);
  EXPECT_EQ(events.scores[0].score, k.points);
  EXPECT_EQ(events.scores[0].position, Position());
  EXPECT_EQ(events.perfectLandings, k.grade == 1 ? 1 : 0);
  EXPECT_EQ(events.badLandings, 0);
  EXPECT_EQ(events.actionsOnShip, 1);
  EXPECT_THAT(fxLog, ElementsAre(k.preset));
  ParticleSystem* played = k.grade == 1 ? perfectShip : k.grade == 2 ? goodShip : dustShip;
  EXPECT_TRUE(played->isPlaying());
  EXPECT_NEAR(played->transform().position().y, StackTop(4), 1e-3f);

  // Standing on the deck in bay 4, part of the ship's load.
  EXPECT_FALSE(spreader->cargo);
  EXPECT_EQ(carried->parent(), shipHolder);
  EXPECT_EQ(carried->localPosition().y, 36.0f);
  EXPECT_FLOAT_EQ(carried->localPosition().x, BayX(4));
  EXPECT_EQ(weightLevel->currentLevel, WeightLevel::Levels::LEVEL_0);
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
}

INSTANTIATE_TEST_SUITE_P(Presses, GradeByPressesTest,
                         ::testing::Values(PressCase{1, 1, 25, "perfect"}, PressCase{2, 2, 10, "good"},
                                           PressCase{3, 3, 5, "normal"}));

TEST_F(SpreaderLandingTest, HoldingDownUntilTouchdownIsTooFastAndAHit) {
  Build();
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  Transform* carried = spreader->cargo;
  events.Clear();
  fxLog.clear();
  ASSERT_NO_FATAL_FAILURE(Slam());
  ExpectHit(carried);
}

struct TouchdownCase {
  float requested;  // the speed LandGently aims at; the one it reaches is measured
  bool hit;
};

void PrintTo(const TouchdownCase& k, std::ostream* os) {
  *os << "aiming at " << k.requested << (k.hit ? ", a hit" : ", a landing");
}

class TouchdownSpeedTest : public SpreaderLandingTest, public ::testing::WithParamInterface<TouchdownCase> {};

// The landing limit is 0.4 x the vertical speed limit of 3: 1.2 units per step.
TEST_P(TouchdownSpeedTest, FasterThanTheLandingLimitIsAHitSlowerIsALanding) {
  const TouchdownCase k = GetParam();
  Build();
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  events.Clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4), k.requested));
  // A release leaves the spreader where it touched down until the recoil, so the last
  // step's move is still there to read.
  const float touchdown = glm::length(Position() - spreader->oldPosition);
  ASSERT_EQ(touchdown > 1.2f, k.hit) << "touched down at " << touchdown << ", on the wrong side of 1.2";
  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.scores[0].tries, k.hit ? -1 : 1) << "touched down at " << touchdown;
}

// They touch down at about 1.05, 1.23 and 1.44 units per step.
INSTANTIATE_TEST_SUITE_P(Speeds, TouchdownSpeedTest,
                         ::testing::Values(TouchdownCase{0.95f, false}, TouchdownCase{1.22f, true},
                                           TouchdownCase{1.45f, true}));

struct LimitCase {
  float gameSpeed;
  float speed;  // of the last step before the contact, units per step
  bool hit;
};

void PrintTo(const LimitCase& k, std::ostream* os) {
  *os << k.speed << " at game speed " << k.gameSpeed << (k.hit ? ": a hit" : ": a landing");
}

class LandingLimitTest : public SpreaderLandingTest, public ::testing::WithParamInterface<LimitCase> {};

// 0.4 x the vertical speed limit of 3, times the game speed: 1.2 in a normal game, 1.8 at the
// speed an expert game starts with. Exactly at the limit is still a landing.
TEST_P(LandingLimitTest, TheLandingLimitGrowsWithTheGameSpeed) {
  const LimitCase k = GetParam();
  Build();
  EventBus::Raise(GameEvent_GameInitialized(&status, &profile));
  status.gameSpeed = k.gameSpeed;
  const LandingGrade grade =
      LandingJudge::Judge({.speed = k.speed, .maxLandingSpeed = spreader->MAX_LANDING_SPEED(), .tries = 1});
  EXPECT_EQ(grade, k.hit ? LandingGrade::Hit : LandingGrade::Perfect);
}

INSTANTIATE_TEST_SUITE_P(Limits, LandingLimitTest,
                         ::testing::Values(LimitCase{1.0f, 1.2f, false}, LimitCase{1.0f, 1.3f, true},
                                           LimitCase{1.5f, 1.8f, false}, LimitCase{1.5f, 1.9f, true}));

TEST_F(SpreaderLandingTest, TouchingAStackWhileOffTheBayIsAHit) {
  HarbourSetup s;
  s.stacks[5] = 4;  // a tall stack right of the free bay 4
  Build(s);
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  Transform* carried = spreader->cargo;
  // Let go early enough to hover between the stacks, below the top of bay 5.
  Hold(0, Down());
  ASSERT_TRUE(RunUntil([this] { return LoadBottom() < StackTop(4) + 80; }, 5));
  Release();
  Frames(150);
  ASSERT_EQ(Status(), SpreaderStatus::Moving);
  ASSERT_LT(LoadBottom(), StackTop(5) - 10);
  events.Clear();
  fxLog.clear();

  Hold(1, 0);
  ASSERT_TRUE(RunUntil([this] { return Status() != SpreaderStatus::Moving; }, 5));
  Release();
  EXPECT_LT(Position().x, BayX(5));
  ExpectHit(carried);
}

TEST_F(SpreaderLandingTest, AnotherPickUpInTheSameDeliveryCycleScoresNothing) {
  Build();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop()));
  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.scores[0].tries, 1);
  EXPECT_EQ(events.scores[0].score, 25);
  EXPECT_EQ(spreader->cargo.get(), &trailerContainer->transform());
  ASSERT_NO_FATAL_FAILURE(WaitForControl());

  // Put back on the trailer, then lifted once more: both are played out, neither scores.
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerBedTop()));
  EXPECT_FALSE(spreader->cargo);
  EXPECT_EQ(trailerContainer->transform().parent(), trailerHolder);
  EXPECT_EQ(trailerContainer->transform().localPosition().y, 0.0f);  // on the bed again
  EXPECT_TRUE(dustMuffi->isPlaying());
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop()));
  EXPECT_EQ(spreader->cargo.get(), &trailerContainer->transform());

  EXPECT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.perfectLandings, 1);
  EXPECT_THAT(fxLog, ElementsAre("perfect", "normal", "normal"));
  EXPECT_EQ(spreader->judge.pickCargoScoreTimes, 2);
}

TEST_F(SpreaderLandingTest, AnotherReleaseInTheSameDeliveryCycleScoresNothing) {
  Build();
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  Transform* carried = spreader->cargo;
  events.Clear();
  fxLog.clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.scores[0].score, 25);
  ASSERT_NO_FATAL_FAILURE(WaitForControl());

  // Picked up again from the ship (no part of a loading delivery) and set down once more:
  // both are played out, neither scores.
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4) + layout::kShipContainerSize.y));
  ASSERT_EQ(spreader->cargo.get(), carried);
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  EXPECT_FALSE(spreader->cargo);
  EXPECT_EQ(carried->parent(), shipHolder);
  ASSERT_NO_FATAL_FAILURE(WaitForControl());

  EXPECT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.perfectLandings, 1);
  EXPECT_THAT(fxLog, ElementsAre("perfect", "normal", "normal"));
  EXPECT_EQ(events.actionsOnShip, 3);  // set down, picked up, set down
  EXPECT_EQ(spreader->judge.releaseCargoScoreTimes, 2);
}

TEST_F(SpreaderLandingTest, ContainerPutOnAContainerRestsOnItsTopAtAWholeNumberHeight) {
  HarbourSetup s;
  s.stacks[4] = 1;
  s.shipY = -8.37f;  // a ship lifted by the waves: the world heights are not whole numbers
  Build(s);
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  Transform* carried = spreader->cargo;
  // The one below stands a little off its level, as a container put down by hand may.
  Transform& below = bays[4][0]->transform();
  below.SetLocalPosition(below.localPosition() + glm::vec3(0, 0.3f, 0));
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4) + 0.3f));

  EXPECT_EQ(carried->parent(), shipHolder);      // a sibling of the one below, not its child
  EXPECT_EQ(carried->localPosition().y, 50.0f);  // on its top (50.3), to the whole number
  EXPECT_FLOAT_EQ(carried->localPosition().x, BayX(4));
  EXPECT_EQ(events.actionsOnShip, 1);
}

TEST_F(SpreaderLandingTest, EmptySpreaderTouchingTheDeckOnlyShakesAndRecoils) {
  HarbourSetup s;
  s.goal = GameStatusSO::GameGoal::UnloadingCargo;
  s.trailerContainer = false;
  Build(s);
  ASSERT_NO_FATAL_FAILURE(GoToShipEmpty());
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  const float touchdown = Position().y;
  EXPECT_GT(CameraExcursion(0.4), 0.0f);
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  EXPECT_EQ(camera->transform().position(), layout::kCameraPosition);
  EXPECT_NEAR(Position().y, touchdown + spreader->HIT_RECOVER_DISTANCE, 0.5f);
  EXPECT_THAT(events.scores, IsEmpty());
  EXPECT_THAT(fxLog, IsEmpty());
  EXPECT_FALSE(spreader->cargo);
}

TEST_F(SpreaderLandingTest, ReleaseWithNothingBelowKeepsTheContainerAndDrivesOn) {
  HarbourSetup s;
  s.goal = GameStatusSO::GameGoal::UnloadingCargo;
  s.trailerContainer = false;
  s.deck = false;
  s.stacks[4] = 1;
  Build(s);
  // Bay 4's container stands on a ledge of another layer: nothing of the ship is below it.
  SceneObject& ledge = NewObject("Ledge");
  ledge.transform().SetPosition({BayX(4), StackTop(0) - 7, 0});
  ledge.AddComponent<BoxCollider2D>().size = {16, 14};
  ASSERT_NO_FATAL_FAILURE(GoToShipEmpty());
  const float ledgeTop = StackTop(0);

  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  Transform* carried = spreader->cargo;
  ASSERT_EQ(carried, &bays[4][0]->transform());
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  events.Clear();

  LogCapture logs;
  ASSERT_NO_FATAL_FAILURE(LandGently(ledgeTop));
  EXPECT_TRUE(logs.Contains("There MUST be something down there!", LogLevel::Error));
  EXPECT_THAT(events.scores, IsEmpty());
  EXPECT_EQ(events.actionsOnShip, 0);
  EXPECT_EQ(spreader->cargo.get(), carried);
  EXPECT_EQ(carried->parent(), &spreader->transform());
  EXPECT_TRUE(carried->sceneObject().GetComponent<BoxCollider2D>()->enabled());

  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  const float y = Position().y;
  Hold(0, Up());
  Frames(10);
  EXPECT_GT(Position().y, y);
}

TEST_F(SpreaderLandingTest, NothingIsPutDownAboveTheColumnHeight) {
  HarbourSetup s;
  s.stacks[4] = 8;  // its top is above 130 - a container's height
  Build(s);
  ASSERT_GT(StackTop(4) + layout::kShipContainerSize.y, spreader->MAX_CONTAINER_COLUMN_HEIGHT);
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  Transform* carried = spreader->cargo;
  events.Clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  EXPECT_EQ(spreader->cargo.get(), carried);
  EXPECT_EQ(carried->parent(), &spreader->transform());
  EXPECT_THAT(events.scores, IsEmpty());
  EXPECT_EQ(events.actionsOnShip, 0);
  EXPECT_GT(LoadBottom(), StackTop(4));
}

std::string ProfileFileText() {
  std::ifstream file(PlayerProfileSO::path());
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Looks at the profile file in the late update of the frame in which the tutorial ends, when
// that frame's physics steps (and the contacts in them) are over.
struct ProfileFileProbe : Component {
  PlayerProfileSO* profile = nullptr;
  bool looked = false;
  std::string fileAtLateUpdate;
  void LateUpdate() override {
    if (looked || profile->tutorialOn) return;
    looked = true;
    fileAtLateUpdate = ProfileFileText();
  }
};

TEST_F(SpreaderLandingTest, TutorialHintsComeOverTheRadioAndItsEndIsSaved) {
  profile.tutorialOn = true;
  Build();
  ProfileFileProbe& probe = NewObject("Probe").AddComponent<ProfileFileProbe>();
  probe.profile = &profile;
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  // Held over the ship until both hints have been shown.
  EXPECT_THAT(radioLog, ElementsAre(Localization::Text("TutorialHorizontal"), Localization::Text("TutorialBalance1")));
  EXPECT_TRUE(profile.tutorialOn);

  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  EXPECT_FALSE(profile.tutorialOn);
  EXPECT_NE(ProfileFileText().find("\"tutorialOn\":false"), std::string::npos) << PlayerProfileSO::path();
  // Saving syncs the file and its folder to the disk: not inside the physics step that set
  // the container down, but once that frame's work is done.
  ASSERT_TRUE(probe.looked);
  EXPECT_EQ(probe.fileAtLateUpdate.find("\"tutorialOn\":false"), std::string::npos) << probe.fileAtLateUpdate;
  Frames(50);
  EXPECT_EQ(radioLog.back(), Localization::Text("TutorialBalance2"));
}

TEST_F(SpreaderLandingTest, EmptySpreaderOverTheTrailerReachesOnlyTheTrailer) {
  HarbourSetup s;
  s.stacks[3] = 4;  // the stack behind the trailer, at the same x
  Build(s);
  ASSERT_NO_FATAL_FAILURE(CarryTrailerContainerToShip());
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  ASSERT_NO_FATAL_FAILURE(RiseToOtherDepth());
  ASSERT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnMuffi);
  Container& next = PutContainerOnTrailer();

  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop()));
  EXPECT_EQ(spreader->cargo.get(), &next.transform());
  EXPECT_EQ(bays[3].back()->transform().parent(), shipHolder);
  // A new delivery cycle: the second trailer pick-up scores like the first.
  ASSERT_EQ(events.scores.size(), 3u);
  for (const GameEvent_Score& e : events.scores) EXPECT_EQ(e.score, 25);
}

TEST_F(SpreaderLandingTest, AContainerSetDownWhereNoTrailerStandsIsAHitAndStaysHanging) {
  HarbourSetup s;
  s.goal = GameStatusSO::GameGoal::UnloadingCargo;
  s.trailerContainer = false;
  s.quayGround = true;
  s.stacks[4] = 1;
  Build(s);
  ASSERT_NO_FATAL_FAILURE(GoToShipEmpty());
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  Transform* carried = spreader->cargo;
  ASSERT_NE(carried, nullptr);
  ASSERT_NO_FATAL_FAILURE(RiseToOtherDepth());
  ASSERT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnMuffi);
  carried = spreader->cargo;  // the trailer's look of the same container
  ASSERT_NE(carried, nullptr);

  // The trailer has driven off: below the spreader there is only the quay.
  trailer->SetPosition(layout::kMuffiLeave);
  events.Clear();
  fxLog.clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(layout::kQuayTopY));
  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.scores[0].tries, -1);
  EXPECT_EQ(events.scores[0].score, -15);
  EXPECT_EQ(events.badLandings, 1);
  EXPECT_THAT(fxLog, ElementsAre("hit"));
  EXPECT_TRUE(hitMuffi->isPlaying());
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  EXPECT_EQ(spreader->cargo.get(), carried);
  EXPECT_EQ(carried->parent(), &spreader->transform());
  EXPECT_EQ(trailerHolder->childCount(), 0);

  // The trailer is back under the crane: now it takes the container, and that scores.
  trailer->SetPosition(layout::kMuffiStop);
  Hold(0, Up());
  Frames(40);
  Release();
  events.Clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerBedTop()));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  EXPECT_FALSE(spreader->cargo);
  EXPECT_EQ(carried->parent(), trailerHolder);
  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_GT(events.scores[0].score, 0);
}

TEST_F(SpreaderLandingTest, LoadingAContainerLoweredBackAfterTheTrailerLeftIsAHitToo) {
  HarbourSetup s;
  s.quayGround = true;
  Build(s);
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop()));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  ASSERT_EQ(spreader->cargo.get(), &trailerContainer->transform());
  trailer->SetPosition(layout::kMuffiLeave);  // it left once its container was lifted
  events.Clear();
  ASSERT_NO_FATAL_FAILURE(LandGently(layout::kQuayTopY));
  ASSERT_EQ(events.scores.size(), 1u);
  EXPECT_EQ(events.scores[0].tries, -1);
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  EXPECT_EQ(spreader->cargo.get(), &trailerContainer->transform());
}

TEST_F(SpreaderLandingTest, HeavyUnbalanceHoldsTheSpreaderOverTheShip) {
  HarbourSetup s;
  s.goal = GameStatusSO::GameGoal::UnloadingCargo;
  s.trailerContainer = false;
  s.stacks[4] = 1;
  Build(s);
  ASSERT_NO_FATAL_FAILURE(GoToShipEmpty());
  bays[4][0]->SetWeight(Container::Weight::Heavy);
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  ASSERT_TRUE(spreader->cargo);
  EXPECT_EQ(weightLevel->currentLevel, WeightLevel::Levels::LEVEL_3);

  status.cargoBalanceAlarmLevel = GameStatusSO::CargoBalanceAlarmLevel::HeavyUnbalance;
  Hold(0, Up());
  float highest = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    highest = std::max(highest, Position().y);
  }
  EXPECT_LE(highest, 165.0f);
  EXPECT_EQ(Position().y, 165.0f);
  EXPECT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnShip);
  EXPECT_EQ(Status(), SpreaderStatus::Moving);

  // Balanced again, it rises out with its load, which takes the trailer's look.
  status.cargoBalanceAlarmLevel = GameStatusSO::CargoBalanceAlarmLevel::ModerateUnbalance;
  ASSERT_NO_FATAL_FAILURE(RiseToOtherDepth());
  EXPECT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnMuffi);
  ASSERT_TRUE(spreader->cargo);
  const auto* look = spreader->cargo->sceneObject().GetComponent<SpriteRenderer>();
  const auto* load = spreader->cargo->sceneObject().GetComponent<Container>();
  ASSERT_NE(look, nullptr);
  ASSERT_NE(load, nullptr);
  EXPECT_FLOAT_EQ(look->bounds().size().x, layout::kMuffiContainerSize.x);
  EXPECT_EQ(load->weight, Container::Weight::Heavy);
  EXPECT_FLOAT_EQ(LoadBottom(), Position().y - layout::kMuffiContainerSize.y);
}

}  // namespace
}  // namespace qs
