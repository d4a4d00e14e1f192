// The spreader's motion on a small harbour, driven only through injected input: the start of
// a game, auto-centring and end braking over the bays, wind drift, rain coasting, no vertical
// motion away from a bay, inverted swipes, the game's end during a transition, and the wait
// while a full ship is replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/event_bus.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/device/log.h"
#include "platform/physics/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "support/crane_fixture.h"

namespace qs {
namespace {

using test::HarbourSetup;

class SpreaderMotionTest : public test::CraneTest {
 protected:
  // Unloading: the game starts, the spreader rises from the trailer and comes down empty over
  // the ship at its rest point.
  void EmptyOverShip(const HarbourSetup& base = {}) {
    HarbourSetup s = base;
    s.goal = GameStatusSO::GameGoal::UnloadingCargo;
    s.trailerContainer = false;
    Build(s);
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(RiseToOtherDepth());
    ASSERT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnShip);
    ASSERT_EQ(Position(), glm::vec3(18, 165, 0));
  }
};

TEST_F(SpreaderMotionTest, GameStartTakesTheSpreaderDownOverTheTrailer) {
  Build();
  Frames(1);
  EventBus::Raise(GameEvent_GameInitialized(&status, &profile));
  EXPECT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnShip);  // loading
  EXPECT_EQ(Status(), SpreaderStatus::Unavailable);
  Hold(0, Down());
  Frames(20);
  EXPECT_EQ(Position(), glm::vec3(18, 165, 0));  // no input before the start

  EventBus::Raise(GameEvent_GameStart());
  Release();
  ASSERT_TRUE(RunUntil([this] { return Status() == SpreaderStatus::Moving; }, 5));
  EXPECT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnMuffi);
  EXPECT_EQ(Position(), glm::vec3(0, 155, 0));
  EXPECT_TRUE(spreader->muffiSpreader->sceneObject().activeSelf());
  EXPECT_FALSE(spreader->shipSpreader->sceneObject().activeSelf());
  EXPECT_EQ(spreader->sceneObject().layer(), Layers::NameToLayer("Dock"));
  EXPECT_EQ(spreader->tries, 0);
}

// Let go while moving slowly, or toward a bay; with speed it would glide on past the middle
// between two bays and settle on the next one.
struct CentringCase {
  float input;  // held until the spreader passes `releasePast`
  float releasePast;
  float bay;  // where it comes to rest
};

class AutoCentringTest : public SpreaderMotionTest, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(AutoCentringTest, LetGoItGlidesOntoTheNearestBayExactly) {
  const CentringCase k = GetParam();
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip());
  Hold(k.input, 0);
  ASSERT_TRUE(RunUntil([&] { return (Position().x - k.releasePast) * k.input > 0; }, 5));
  Release();
  Frames(200);
  EXPECT_EQ(Position().x, k.bay);
  EXPECT_TRUE(spreader->centeredAtBay);
  EXPECT_EQ(Position().y, 165.0f);
}

INSTANTIATE_TEST_SUITE_P(Bays, AutoCentringTest,
                         ::testing::Values(CentringCase{1, 30, 36}, CentringCase{1, 18.05f, 18},
                                           CentringCase{-1, 4, 0}));

TEST_F(SpreaderMotionTest, HeldSidewaysItBrakesAtTheEndBaysAndNeverPassesThem) {
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip());
  for (float direction : {1.0f, -1.0f}) {
    const float end = direction > 0 ? spreader->maxAllowedX : spreader->minAllowedX;
    Hold(direction, 0);
    float farthest = Position().x;
    for (int i = 0; i < 400; ++i) {
      Frames(1);
      farthest = direction > 0 ? std::max(farthest, Position().x) : std::min(farthest, Position().x);
    }
    EXPECT_LE(farthest * direction, end * direction);
    // Blowing the other way, the wind holds it a little short of the end bay.
    EXPECT_NEAR(Position().x, end, 2.0f);
  }
  EXPECT_EQ(spreader->minAllowedX, layout::kFirstBayX);
  EXPECT_EQ(spreader->maxAllowedX, -layout::kFirstBayX);
}

struct WindCase {
  WeatherSO::windSpeeds speed;
  int direction;
};

class WindDriftTest : public SpreaderMotionTest, public ::testing::WithParamInterface<WindCase> {};

// Held left from rest, each step adds the wind's share to the speed: after k steps it has
// moved (w dir dt - a dt) k (k + 1) / 2, a being the horizontal acceleration.
TEST_P(WindDriftTest, MovingSidewaysTheWindDriftsTheSpreader) {
  const WindCase k = GetParam();
  weather.windSpeed = k.speed;
  weather.windDirection = k.direction;
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip());
  const float dt = static_cast<float>(kFrame);
  const float perStep =
      weather.normalizedWindSpeed() * static_cast<float>(k.direction) * dt - spreader->baseHorizontalAcceleration * dt;
  Hold(-1, 0);
  ASSERT_TRUE(RunUntil([this] { return Position().x != 18.0f; }, 1));
  for (int step = 1; step <= 15; ++step) {
    EXPECT_NEAR(Position().x, 18.0f + perStep * static_cast<float>(step * (step + 1)) / 2, 1e-3f) << step;
    Frames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Winds, WindDriftTest,
                         ::testing::Values(WindCase{WeatherSO::windSpeeds::gale, 1},
                                           WindCase{WeatherSO::windSpeeds::gale, -1},
                                           WindCase{WeatherSO::windSpeeds::calm, 1}));

TEST_F(SpreaderMotionTest, AwayFromABayVerticalInputDoesNothing) {
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip());
  Hold(1, Down());
  Frames(5);
  const glm::vec3 offBay = Position();
  Frames(20);
  EXPECT_GT(Position().x, offBay.x);
  EXPECT_EQ(Position().y, offBay.y);
}

class CoastingTest : public SpreaderMotionTest, public ::testing::WithParamInterface<bool> {};

// Let go at full speed, the spreader keeps (1 - f) of its speed per step, f = 3 k dt with
// k 0.85 dry and 0.95 in rain: it coasts 3 (1 - f) / f units.
TEST_P(CoastingTest, LetGoItCoastsFartherInDryWeatherThanInRain) {
  weather.raining = GetParam();
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip());
  Hold(0, Down());
  Frames(20);
  Release();
  Frames(1);  // the last pressed step
  const float letGo = Position().y;
  Frames(400);
  const float f = 3.0f * (GetParam() ? 0.95f : 0.85f) * static_cast<float>(kFrame);
  const float maxSpeed = spreader->baseMaxVerticalSpeed;
  EXPECT_NEAR(letGo - Position().y, maxSpeed * (1 - f) / f, 0.05f);
  EXPECT_EQ(Status(), SpreaderStatus::Moving);
}

INSTANTIATE_TEST_SUITE_P(Weather, CoastingTest, ::testing::Values(false, true));

class RiseBoostTest : public SpreaderMotionTest,
                      public ::testing::WithParamInterface<GameStatusSO::CargoBalanceAlarmLevel> {};

// Held up from rest (no speed limit upward), each step adds a dt = 1 unit of speed; the speed
// it brings along is boosted by 10 % per step, except while the ship is heavily unbalanced.
TEST_P(RiseBoostTest, RisingSpeedsUpByATenthPerStepUnlessTheShipIsHeavilyUnbalanced) {
  const bool heavy = GetParam() == GameStatusSO::CargoBalanceAlarmLevel::HeavyUnbalance;
  Build();
  ASSERT_NO_FATAL_FAILURE(StartGame());
  ASSERT_NO_FATAL_FAILURE(LandGently(TrailerContainerTop()));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());  // carrying over the trailer: free to rise
  status.cargoBalanceAlarmLevel = GetParam();
  Hold(0, Up());
  const float start = Position().y;
  ASSERT_TRUE(RunUntil([&] { return Position().y != start; }, 1));
  float speed = 1;
  float expected = start + 1;
  for (int step = 1; step <= 8; ++step) {
    EXPECT_NEAR(Position().y, expected, 1e-3f) << step;
    Frames(1);
    speed = (heavy ? speed : speed * 1.1f) + 1;
    expected += speed;
  }
}

INSTANTIATE_TEST_SUITE_P(Alarms, RiseBoostTest,
                         ::testing::Values(GameStatusSO::CargoBalanceAlarmLevel::ModerateUnbalance,
                                           GameStatusSO::CargoBalanceAlarmLevel::HeavyUnbalance));

TEST_F(SpreaderMotionTest, WithTheYAxisInvertedSwipesMoveTheOtherWay) {
  profile.invertYAxisOn = true;
  HarbourSetup s;
  s.goal = GameStatusSO::GameGoal::UnloadingCargo;
  s.trailerContainer = false;
  Build(s);
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const glm::vec2 finger(270, 480);

  // Swiped up: down it goes, and it counts as a downward press.
  inputSystem.InjectTouch(0, finger, TouchPhase::Began);
  Frames(1);
  inputSystem.InjectTouch(0, finger + glm::vec2(0, 40), TouchPhase::Moved);
  Frames(10);
  EXPECT_LT(Position().y, 155.0f);
  EXPECT_EQ(spreader->tries, 1);
  inputSystem.InjectTouch(0, finger + glm::vec2(0, 40), TouchPhase::Ended);
  Frames(1);

  // Swiped down: up it goes, out of the trailer's depth.
  inputSystem.InjectTouch(0, finger, TouchPhase::Began);
  Frames(1);
  inputSystem.InjectTouch(0, finger - glm::vec2(0, 40), TouchPhase::Moved);
  ASSERT_TRUE(RunUntil([this] { return Status() == SpreaderStatus::Unavailable; }, 10));
  inputSystem.InjectTouch(0, finger - glm::vec2(0, 40), TouchPhase::Ended);
  ASSERT_TRUE(RunUntil([this] { return Status() == SpreaderStatus::Moving; }, 5));
  EXPECT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnShip);
}

TEST_F(SpreaderMotionTest, TheMotorPlaysTheClipOfTheMotionAndFallsSilentOnceItStops) {
  rt.AddSystem<AudioSystem>(AudioOutput::Loopback);
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip());
  auto hum = [](const char* name) { return AudioClip::FromSamples(name, std::vector<int16_t>(4410, 800), 1, 44100); };
  spreader->spreaderVerticalClip = hum("hoist");
  spreader->spreaderHorizontalClip = hum("trolley");
  AudioSource& engine = *spreader->engine;
  engine.loop = true;

  Hold(0, Down());
  Frames(10);
  EXPECT_TRUE(engine.isPlaying());
  EXPECT_EQ(engine.clip, spreader->spreaderVerticalClip);
  EXPECT_FLOAT_EQ(engine.volume, 1.0f);  // follows the speed, at most 1
  Release();
  Frames(300);
  EXPECT_LT(engine.volume, 0.05f);
  EXPECT_FALSE(engine.isPlaying());

  Hold(1, 0);
  Frames(10);
  EXPECT_TRUE(engine.isPlaying());
  EXPECT_EQ(engine.clip, spreader->spreaderHorizontalClip);
  Release();
  Frames(300);
  EXPECT_FALSE(engine.isPlaying());
}

TEST_F(SpreaderMotionTest, AfterTheGameEndsDuringATransitionTheSpreaderStaysUnavailable) {
  Build();
  Frames(1);
  EventBus::Raise(GameEvent_GameInitialized(&status, &profile));
  EventBus::Raise(GameEvent_GameStart());
  Frames(10);
  EventBus::Raise(GameEvent_GameOver());
  Frames(100);
  EXPECT_EQ(Status(), SpreaderStatus::Unavailable);
  const glm::vec3 resting = Position();
  Hold(0, Down());
  Frames(50);
  EXPECT_EQ(Position(), resting);
}

TEST_F(SpreaderMotionTest, WhileAFullShipIsReplacedItWaitsAtTheTopThenComesDownOverTheTrailer) {
  HarbourSetup s;
  s.stacks[4] = 1;
  ASSERT_NO_FATAL_FAILURE(EmptyOverShip(s));
  ASSERT_NO_FATAL_FAILURE(LandGently(StackTop(4)));
  ASSERT_NO_FATAL_FAILURE(WaitForControl());
  Transform* carried = spreader->cargo;
  ASSERT_TRUE(carried);

  EventBus::Raise(GameEvent_ShipIsFull());
  Hold(0, Down());
  Frames(150);
  EXPECT_EQ(Status(), SpreaderStatus::Unavailable);
  EXPECT_TRUE(spreader->waitingForShipToDock);
  EXPECT_FLOAT_EQ(Position().y, spreader->TOP_POSITION.y);
  Release();

  LogCapture logs;
  EventBus::Raise(GameEvent_ShipDocked());
  ASSERT_TRUE(RunUntil([this] { return Status() == SpreaderStatus::Moving; }, 5));
  EXPECT_TRUE(logs.Contains("Lowering!!"));
  EXPECT_EQ(spreader->spreaderDepth, SpreaderDepth::SpreaderOnMuffi);
  EXPECT_EQ(Position(), glm::vec3(0, 155, 0));
  Frames(50);
  EXPECT_FALSE(logs.Contains("Depth transition!"));
  EXPECT_EQ(Position(), glm::vec3(0, 155, 0));
  ASSERT_TRUE(spreader->cargo);  // the load comes along, in the trailer's look
  EXPECT_NE(spreader->cargo.get(), carried);
}

}  // namespace
}  // namespace qs
