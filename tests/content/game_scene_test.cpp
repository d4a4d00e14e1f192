// The Game scene as the program runs it (input, physics, audio on the null device, offscreen
// drawing): it loads and plays into the shift without an error, its numbers work together as
// the crane's rules need them, the built-in driver completes a delivery both ways through the
// wiring, the sky greys under heavy cover and more in the rain the weather rolled, the sun and
// the moon stand where each shift needs them, and Escape pauses the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/game_layout.h"
#include "content/game_scene.h"
#include "content/ui_templates.h"
#include "core/random_picks.h"
#include "crane/autopilot.h"
#include "crane/muffi_driver.h"
#include "crane/ship.h"
#include "crane/spreader.h"
#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/weather_so.h"
#include "flow/game_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/content/resources.h"
#include "platform/device/application.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "scenery/captain.h"
#include "scenery/climate.h"
#include "scenery/docker.h"
#include "scenery/firmament.h"
#include "support/temp_folder.h"
#include "ui/overlay_popup.h"

namespace qs {
namespace {

namespace fs = std::filesystem;
namespace L = layout;
using Goal = GameStatusSO::GameGoal;

constexpr double kFrame = 1.0 / 60.0;

std::string Errors(const LogCapture& log) {
  std::string out;
  for (const LogEntry& e : log.entries()) {
    if (e.level == LogLevel::Error) out += e.message + "\n";
  }
  return out;
}

// A player who has done both tutorials: the intro is the shift's start (and, by chance, the
// campaign and a late start); the first game's tutorial intro is two messages long instead.
constexpr const char* kReturningPlayer =
    R"({"nickname":"Tess","dockname":"North","country":"Spain","highscore":120,"expertHighscore":0,)"
    R"("isGirl":true,"playOnline":false,"newAccount":true,"tutorialOn":false,"expertTutorialOn":false,)"
    R"("invertYAxisOn":false,"synced":true,"muteMusic":false})";

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card: OpenAL's silent device
  }

  void TearDown() override { rt.reset(); }

  void WriteProfile(const char* json) { std::ofstream(fs::path(dataDir) / "profile.data") << json; }

  // The runtime the program makes, with the Game scene loaded: a fresh game, whose profile and
  // shared game state load afresh.
  void Start(uint32_t seed, Goal goal = Goal::LoadingCargo, bool autopilot = false) {
    rt.reset();
    rt = std::make_unique<Runtime>();
    Device::SetPersistentDataPath(dataDir);
    Random::Seed(seed);
    CollectionsExtensionMethods::SeedForTests(seed);
    input = &rt->AddSystem<InputSystem>();
    if (autopilot) rt->AddSystem<AutopilotSystem>();
    rt->AddSystem<PhysicsSystem>();
    rt->AddSystem<AudioSystem>(true);
    rt->AddSystem<RenderSystem>(RenderOutput::Offscreen);
    status = Resources::Load<GameStatusSO>("GameStatus");
    ASSERT_NE(status, nullptr);
    status->gameGoal = goal;
    status->expertMode = false;
    ASSERT_TRUE(rt->LoadSceneNow("Game"));
    manager = FindObjectOfType<GameManager>();
    ship = FindObjectOfType<Ship>();
    spreader = FindObjectOfType<Spreader>();
    muffi = FindObjectOfType<MuffiDriver>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(spreader, nullptr);
    ASSERT_NE(muffi, nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->RunFrame(kFrame);
  }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (done()) return true;
      rt->RunFrame(kFrame);
    }
    return done();
  }
  int Landings() const {
    const GameScoreSO* s = status->gameScore;
    return s->perfectDrops + s->goodDrops + s->normalDrops;
  }

  test::TempFolder folder{"qs_game_scene_"};
  const std::string dataDir = folder.str();
  std::unique_ptr<Runtime> rt;
  InputSystem* input = nullptr;
  GameStatusSO* status = nullptr;
  GameManager* manager = nullptr;
  Ship* ship = nullptr;
  Spreader* spreader = nullptr;
  MuffiDriver* muffi = nullptr;
};

TEST_F(GameSceneTest, LoadsAndPlaysIntoTheShiftWithoutAnError) {
  WriteProfile(kReturningPlayer);
  LogCapture log;
  // Seed 3 draws neither a campaign nor a late start: the intro is the one start message.
  Start(3);
  Frames(600);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
  EXPECT_EQ(manager->currentState(), GameManager::state::ingame);
  EXPECT_EQ(ship->currentState(), ShipStates::AtDock);
  EXPECT_NE(muffi->currentState(), MuffiStates::NotReady) << "the game start reached the trailer";
}

TEST_F(GameSceneTest, AFirstGameRunsItsTutorialIntroWithoutAnError) {
  // No profile file yet: a new player, tutorial on, the vertical control inverted.
  LogCapture log;
  Start(3);
  Frames(600);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
  // Its intro is longer (the first hint follows the start message), but it ends.
  EXPECT_TRUE(RunUntil([this] { return manager->currentState() == GameManager::state::ingame; }, 20));
}

TEST_F(GameSceneTest, TheHarbourNumbersFitTheCranesRules) {
  WriteProfile(kReturningPlayer);
  Start(3);
  ASSERT_TRUE(RunUntil([this] { return muffi->currentState() == MuffiStates::AtDock; }, 30));
  ASSERT_EQ(ship->currentState(), ShipStates::AtDock);

  // The trailer leaves once its container is above 25: the container must rest below that,
  // and be above it once the spreader has picked it up and risen by its recoil.
  ASSERT_TRUE(muffi->cargo);
  const float resting = muffi->cargo->position().y;
  const float half = L::kMuffiContainerSize.y / 2.0f;
  EXPECT_LT(resting, 25.0f);
  EXPECT_GT(resting + spreader->HIT_RECOVER_DISTANCE, 25.0f);
  EXPECT_GT(spreader->REST_POSITION_ON_MUFFI.y - half, 25.0f);

  // A container put down on a bay comes to rest (on the deck or the stack's top, whole-number
  // local height) exactly where the ship puts its own containers level by level.
  const int shipMask = LayerMask::GetMask({game_scene::kShipLayer});
  Transform& holder = *ship->cargoHolder;
  const float h = L::kShipContainerSize.y;
  for (Transform* bay : ship->bayReferences->children()) {
    const float x = bay->position().x;
    SCOPED_TRACE(x);
    int stacked = 0;
    for (Transform* c : holder.children()) {
      if (!c->sceneObject().destroyRequested() && std::abs(c->localPosition().x - bay->localPosition().x) < 0.5f) {
        ++stacked;
      }
    }
    RaycastHit2D hit = Physics2D::Raycast({x, 240.0f}, {0.0f, -1.0f}, 1000.0f, shipMask);
    ASSERT_TRUE(hit);
    const float restLocal = std::round(hit.point.y + h / 2.0f - holder.position().y);
    EXPECT_FLOAT_EQ(restLocal, holder.localPosition().y + static_cast<float>(stacked + 2) * h + 8.0f);
    // Columns stay below the height from which nothing is put down.
    EXPECT_LT(hit.point.y + h, spreader->MAX_CONTAINER_COLUMN_HEIGHT);
  }

  // The spreader and the ship share one row of bays, at x = 0 so local and world x agree.
  EXPECT_EQ(spreader->bayReferences.get(), ship->bayReferences.get());
  EXPECT_FLOAT_EQ(ship->bayReferences->position().x, 0.0f);
  EXPECT_FLOAT_EQ(spreader->minAllowedX, ship->bayReferences->GetChild(0)->position().x);

  // The spreader never reaches the other depth's colliders.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(Layers::NameToLayer(game_scene::kShipLayer),
                                                 Layers::NameToLayer(game_scene::kDockLayer)));

  // The camera frames the spreader's whole travel, the bay row and the trailer at its stop.
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 inView[] = {
      {spreader->REST_POSITION_ON_SHIP.x, spreader->TOP_POSITION.y + 10.0f, 0.0f},
      {L::kFirstBayX - L::kShipContainerSize.x / 2.0f, L::kDeckTopY, 0.0f},
      {-L::kFirstBayX + L::kShipContainerSize.x / 2.0f, L::kDeckTopY, 0.0f},
      {L::kMuffiStop.x - 20.0f, L::kQuayTopY, 0.0f},
      {L::kMuffiStop.x + 20.0f, L::kQuayTopY, 0.0f},
  };
  for (const glm::vec3& p : inView) {
    const glm::vec3 v = camera->WorldToViewportPoint(p);
    EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) << p.x << ", " << p.y;
  }
}

TEST_F(GameSceneTest, AnEmptyTrailerTakesTheContainerTheCraneSetsOnItsBed) {
  // Unloading: what the spreader touches at the trailer is the trailer's cargo holder, so the
  // container put down joins it, rests where a trailer carries its container, and leaves with it.
  WriteProfile(kReturningPlayer);
  LogCapture log;
  Start(3, Goal::UnloadingCargo, true);
  ObjRef<Transform> delivered;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (muffi->currentState() == MuffiStates::DriveOut && muffi->cargoHolder->childCount() > 0) {
          delivered = muffi->cargoHolder->GetChild(0);
        }
        return static_cast<bool>(delivered);
      },
      90))
      << "no container left on a trailer";
  EXPECT_TRUE(delivered->sceneObject().CompareTag(game_scene::kCargoTag));
  EXPECT_NEAR(delivered->localPosition().y, 0.0f, 1e-4f);
  ASSERT_TRUE(RunUntil([&] { return !delivered; }, 10)) << "the delivered container stayed in the scene";
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

TEST_F(GameSceneTest, ALoadedContainerJoinsTheShipsLoadAndScores) {
  WriteProfile(kReturningPlayer);
  LogCapture log;
  Start(3, Goal::LoadingCargo, true);
  ASSERT_TRUE(RunUntil([this] { return ship->currentState() == ShipStates::AtDock; }, 20));
  const int before = ship->cargoHolder->childCount();
  // The pick-up on the trailer and the release on the ship each count a landing.
  ASSERT_TRUE(RunUntil([this] { return Landings() >= 2; }, 90)) << "no delivery within 90 s";
  EXPECT_EQ(ship->cargoHolder->childCount(), before + 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << Errors(log);
}

TEST_F(GameSceneTest, TheSkyGreysUnderHeavyCoverAndMoreSoExactlyWhenItRains) {
  // The weather rolls rain on the game-initialised event and the climate reads it on the same
  // event: the weather must hear it first. Several seeds, so both rolls are seen.
  WriteProfile(kReturningPlayer);
  int rainy = 0, dry = 0;
  for (uint32_t seed = 1; seed <= 40 && (rainy < 1 || dry < 1); ++seed) {
    Start(seed);
    Frames(2);
    SCOPED_TRACE(seed);
    ASSERT_NE(status->weather, nullptr);
    Climate* climate = FindObjectOfType<Climate>();
    ASSERT_NE(climate, nullptr);
    ASSERT_TRUE(climate->skyOvercast);
    const bool heavy = status->weather->cloudCoverage == WeatherSO::cloudCoverages::broken ||
                       status->weather->cloudCoverage == WeatherSO::cloudCoverages::overcast;
    EXPECT_EQ(climate->skyOvercast->enabled(), heavy);
    if (heavy) {
      EXPECT_NEAR(climate->skyOvercast->color.a, Climate::OvercastAlpha(status->weather), 1e-6f);
    }
    (status->weather->raining ? rainy : dry) += 1;
  }
  EXPECT_GE(rainy, 1) << "no seed rolled rain";
  EXPECT_GE(dry, 1);
}

// The figures come and go where the picture lets them: the dock workers outside the view
// (a whole figure's width past its side), the captain through the companionways at the
// deck's ends (inside a door's width); none appears or vanishes in the open. The two workers
// placed mid-way at the game's start are the exception the game starts with.
TEST_F(GameSceneTest, FiguresEnterAndLeaveOutsideTheViewOrThroughADoor) {
  WriteProfile(kReturningPlayer);
  Start(5, Goal::LoadingCargo, true);
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  const float outside = camera->orthographicSize * camera->aspect() + 3.0f;  // half a figure wide
  const float doorSlack = 5.0f - 3.0f;                                       // door 10, captain 6
  struct Seen {
    bool active = false;
    glm::vec3 last{0.0f};
  };
  std::map<const Component*, Seen> seen;
  int entries = 0, exits = 0, captainEntries = 0, captainExits = 0;
  auto check = [&](const Component* figure, bool isCaptain, bool atStart) {
    Seen& s = seen[figure];
    const bool active = figure->sceneObject().activeInHierarchy();
    const glm::vec3 p = figure->transform().position();
    if (active && !s.active && !atStart) {
      SCOPED_TRACE(::testing::Message() << (isCaptain ? "captain" : "worker") << " appears at x " << p.x);
      if (isCaptain) {
        EXPECT_LE(std::abs(std::abs(p.x) - L::kDeckDoorX), doorSlack);
        ++captainEntries;
      } else {
        EXPECT_GE(std::abs(p.x), outside);
        ++entries;
      }
    }
    if (!active && s.active) {
      SCOPED_TRACE(::testing::Message() << (isCaptain ? "captain" : "worker") << " goes at x " << s.last.x);
      if (isCaptain) {
        EXPECT_LE(std::abs(std::abs(s.last.x) - L::kDeckDoorX), doorSlack);
        ++captainExits;
      } else {
        EXPECT_GE(std::abs(s.last.x), outside);
        ++exits;
      }
    }
    s.active = active;
    s.last = p;
  };
  for (int f = 0; f < 60 * 90; ++f) {
    Frames(1);
    for (const Docker* d : FindObjectsOfType<Docker>(true)) check(d, false, f == 0);
    for (const Captain* c : FindObjectsOfType<Captain>(true)) check(c, true, false);
  }
  EXPECT_GE(entries, 5);
  EXPECT_GE(exits, 5);
  EXPECT_GE(captainEntries, 3);
  EXPECT_GE(captainExits, 3);
}

// Where the sun (by day) or the moon (at night) stands at a shift's start or end, in world
// units: always between the crane legs (inner edges at +-82, the picture 16 wide) and, by
// day, at the height the hour asks for; a body under the horizon (y 40) is hidden by the sea.
struct SkyBodyCase {
  const char* name;
  int timetable;
  float progress;  // 0 the shift's start, 1 its end
  bool moon;       // the moon must be up; else the sun
  float minY, maxY;
};

void PrintTo(const SkyBodyCase& c, std::ostream* os) { *os << c.name; }

class SkyBodyTest : public GameSceneTest, public ::testing::WithParamInterface<SkyBodyCase> {};

TEST_P(SkyBodyTest, TheSunAndTheMoonStandWhereTheHourNeedsThem) {
  const SkyBodyCase c = GetParam();
  WriteProfile(kReturningPlayer);
  Start(3);
  Frames(1);
  Firmament* dome = FindObjectOfType<Firmament>();
  ASSERT_NE(dome, nullptr);
  ASSERT_TRUE(dome->sun && dome->moon);
  status->timetable = manager->timetables.at(static_cast<size_t>(c.timetable));
  status->SetRemainingGameTime(status->gameTime * (1.0f - c.progress));
  const float angle = dome->DomeAngle(status->normalizedDayTime());
  dome->transform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
  const glm::vec3 body = (c.moon ? dome->moon : dome->sun)->position();
  SCOPED_TRACE(::testing::Message() << "at " << status->dayTimeHour() << "h: (" << body.x << ", " << body.y << ")");
  EXPECT_LE(std::abs(body.x) + 8.0f, 82.0f) << "clear of the crane legs";
  EXPECT_GE(body.y, c.minY);
  EXPECT_LE(body.y, c.maxY);
  if (c.moon) {
    EXPECT_LT(dome->sun->position().y + 8.0f, L::kHorizonY) << "the sun is down at night";
  }
}

INSTANTIATE_TEST_SUITE_P(Shifts, SkyBodyTest,
                         ::testing::Values(SkyBodyCase{"EarlyMorningStartsWithALowSun", 0, 0, false, 48, 110},
                                           SkyBodyCase{"EarlyMorningEndsWithAHighSun", 0, 1, false, 150, 190},
                                           SkyBodyCase{"DayStartsUnderAHighSun", 1, 0, false, 150, 190},
                                           SkyBodyCase{"DayEndsWithTheSunComingDown", 1, 1, false, 100, 140},
                                           SkyBodyCase{"EveningStartsWithTheSunComingDown", 2, 0, false, 100, 140},
                                           SkyBodyCase{"EveningEndsUnderAHighMoon", 2, 1, true, 150, 190},
                                           SkyBodyCase{"NightStartsUnderAHighMoon", 3, 0, true, 150, 190},
                                           SkyBodyCase{"NightEndsAsTheSunRises", 3, 1, false, 48, 110}),
                         [](const ::testing::TestParamInfo<SkyBodyCase>& info) {
                           return std::string(info.param.name);
                         });

// Escape during play opens the pause panel instead of ending the game: time stands still
// (the shift's clock with it) until the player resumes with the mouse on the panel's button;
// a key held down opens it once; losing the window's focus pauses too.
TEST_F(GameSceneTest, EscapeOpensThePausePanelAndTheMouseResumes) {
  WriteProfile(kReturningPlayer);
  Start(3);
  ASSERT_TRUE(RunUntil([this] { return manager->currentState() == GameManagerState::ingame; }, 60));
  Frames(30);
  ASSERT_FALSE(Application::IsQuitRequested());
  input->InjectKeyDown(KeyCode::Escape);
  Frames(2);                                         // the pause request follows the frame the key was read in
  const float before = status->remainingGameTime();  // those frames still ran
  EXPECT_FALSE(Application::IsQuitRequested()) << "Escape no longer ends the game";
  EXPECT_EQ(Time::timeScale(), 0.0f);
  OverlayPopup* popup = OverlayPopup::instance();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->currentState(), OverlayPopupState::showPause);
  Frames(60);  // held: it opens once; the panel has slid in on real time
  input->InjectKeyUp(KeyCode::Escape);
  Frames(2);
  EXPECT_EQ(status->remainingGameTime(), before) << "the shift's clock stands still";
  EXPECT_EQ(FindObjectsOfType<OverlayPopup>().size(), 1u);

  // The resume button, where the template puts it: UI units from the centre of 540 x 960.
  const glm::vec2 resume = glm::vec2(270, 480) + ui_content::kPauseResumeAt * 0.5f;
  input->InjectMousePosition(resume);
  Frames(2);
  input->InjectMouseButton(0, true);
  Frames(1);
  input->InjectMouseButton(0, false);
  // The button's look runs its click once its press look has ended: a few frames.
  EXPECT_TRUE(RunUntil([] { return Time::timeScale() == 1.0f; }, 1.0));
  EXPECT_EQ(popup->currentState(), OverlayPopupState::closed);
  Frames(30);
  EXPECT_LT(status->remainingGameTime(), before) << "the clock runs again";

  input->InjectFocusLost();
  Frames(1);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "a window that loses the focus pauses the game";
  EXPECT_EQ(popup->currentState(), OverlayPopupState::showPause);
  popup->YesButton();
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace qs
