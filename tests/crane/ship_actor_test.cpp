// The ship at the berth: its balance and alarm, the balance screen, sailing in with a load that
// is never heavily unbalanced, bobbing on the waves, and sailing out when full in expert mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/game_layout.h"
#include "core/dev_keys.h"
#include "core/event_bus.h"
#include "core/fsm.h"
#include "core/game_events.h"
#include "core/perlin_noise.h"
#include "crane/container.h"
#include "crane/ship.h"
#include "data/game_status_so.h"
#include "data/weather_so.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/physics/layers.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using Weight = Container::Weight;
using Alarm = GameStatusSO::CargoBalanceAlarmLevel;
using States = Ship::ShipStates;

// Indexed by alarm level, 0 to 3. The blinking test depends on the last two entries: both have red
// at 1, and green runs from 0.5 at level 2 down to 0 at level 3.
const std::vector<Color> kAlarmColors{Color::green, Color::yellow, Color(1, 0.5f, 0), Color::red};
constexpr float kLastBayX = layout::kFirstBayX + (layout::kBayCount - 1) * layout::kBaySpacing;  // 54

// Height is left out because the balance depends only on weight and x; Load puts each container at
// a fixed local y.
struct Placed {
  Weight weight;
  float x;  // local x in the cargo holder
};

// Fixture with one ship at the berth, the status and weather it works on, and a log of raised
// events. Tests drive the ship through events and frames, then read its public fields, `status`
// and `raised`.
class ShipTest : public test::RuntimeTest {
 protected:
  ShipTest() {
    Layers::Define(8, "Ship");
    rt.AddSystem<AudioSystem>(AudioOutput::Loopback);
    input = &rt.AddSystem<InputSystem>();
    status.weather = &weather;
    // The name is logged before the hook runs, so a hook already finds its own event in `raised`.
    // The observer captures this fixture, which is why the destructor has to clear it.
    EventBus::SetRaiseObserver([this](const GameEvent& e) {
      raised.push_back(e.Name());
      if (onRaise) onRaise(e);
    });
    containerTemplate = Template("Container", [this](Transform* parent) -> SceneObject& {
      SceneObject& o = NewObject("container", parent);
      o.SetTag("Cargo");
      auto sprite = std::make_shared<Sprite>();
      sprite->size = layout::kShipContainerSize;
      o.AddComponent<SpriteRenderer>().sprite = sprite;
      o.AddComponent<Container>().weightColors = {Color::green, Color::yellow, Color::red};
      // Runs for each container made from the template, whether drawn by the ship or placed by
      // Load. Containers of one draw share a frame number, so the count of distinct numbers is the
      // count of draws.
      creationFrames.push_back(Time::frameCount());
      return o;
    });
    // Must come after the template is set, since BuildShip hands containerTemplate to the ship.
    ship = &BuildShip();
  }
  ~ShipTest() override { EventBus::SetRaiseObserver(nullptr); }

  // The ship as the game scene builds it, standing at the berth.
  Ship& BuildShip() {
    BuildScope build(rt.scene());
    SceneObject& root = NewObject("Ship");
    root.transform().SetPosition(Ship::PIVOT_POSITION);
    SceneObject& hull = NewObject("hull", &root.transform());
    // The hull starts out hidden; GameInitialized is what makes the ship show it.
    hull.AddComponent<SpriteRenderer>().SetEnabled(false);
    SceneObject& holder = NewObject("cargoHolder", &root.transform());
    holder.transform().SetLocalPosition({0, layout::kCargoHolderY, 0});
    SceneObject& bays = NewObject("bays", &root.transform());
    // Gives the bays the local x values -54, -36, and so on up to 54, with x = 0 in the middle.
    // The cases below rely on this symmetry.
    for (int i = 0; i < layout::kBayCount; ++i) {
      NewObject("bay", &bays.transform())
          .transform()
          .SetLocalPosition({layout::kFirstBayX + i * layout::kBaySpacing, 0, 0});
    }
    SceneObject& screen = NewObject("balanceScreen", &root.transform());
    auto& screenRenderer = screen.AddComponent<SpriteRenderer>();
    SceneObject& needle = NewObject("needle", &screen.transform());
    SceneObject& light = NewObject("alarm", &screen.transform());
    auto& sound = root.AddComponent<AudioSource>();
    // 24000 samples, one channel, 8000 per second: a clip of three seconds.
    sound.clip = AudioClip::FromSamples("alarm", std::vector<int16_t>(8000 * 3, 1000), 1, 8000);

    Ship& s = root.AddComponent<Ship>();
    s.ship = &hull.transform();
    s.cargoHolder = &holder.transform();
    s.bayReferences = &bays.transform();
    s.cargoTemplate = containerTemplate;
    s.alarmColors = kAlarmColors;
    s.balanceScreen = &screenRenderer;
    s.balanceIndicator = &needle.transform();
    s.balanceAlarm = &light.transform();
    s.alarmSound = &sound;
    return s;
  }

  void Initialize() { EventBus::Raise(GameEvent_GameInitialized(&status, nullptr)); }
  // Counts since the last `raised.clear()`, or since the start of the test if there was none.
  int Raised(const std::string& name) const { return static_cast<int>(std::count(raised.begin(), raised.end(), name)); }
  // Waits for a new raise: the count on entry is the baseline, so an earlier event of the same
  // name does not satisfy it. It returns false if the frames run out first. At the default step
  // 400 frames are about 6.7 seconds, which leaves room for the five-second sail-in and the frames
  // spent drawing a load.
  bool RunUntil(const std::string& event, int maxFrames, double dt = 1.0 / 60.0) {
    const int before = Raised(event);
    for (int i = 0; i < maxFrames && Raised(event) == before; ++i) rt.RunFrame(dt);
    return Raised(event) > before;
  }
  void InitializeAndDock() {
    Initialize();
    // A failed ASSERT in a helper ends only the helper, so the calling test carries on after the
    // failure is recorded.
    ASSERT_TRUE(RunUntil("GameEvent_ShipDocked", 400));
  }
  // Runs until the drawn load is accepted and the ship starts to sail (the state reads AtDock
  // from the first step of the sail-in).
  void RunUntilSailing() {
    for (int i = 0; i < 300 && ship->currentState() != States::AtDock; ++i) RunFrames(1);
    ASSERT_EQ(ship->currentState(), States::AtDock);
  }

  // Replaces the load (as the spreader's moves would leave it) and tells the ship, in one frame.
  void Load(const std::vector<Placed>& load) {
    // Removed containers may remain children of the holder until their destruction is carried out.
    // The new ones are added behind them, so the last child is the last entry of `load`; the tests
    // that move one container use this.
    ship->RemoveCargo();
    for (const Placed& p : load) {
      SceneObject& o = containerTemplate.Instantiate(ship->cargoHolder.get());
      o.GetComponent<Container>()->SetWeight(p.weight);
      o.transform().SetLocalPosition({p.x, 50, 0});
    }
    // The raise is handled before it returns, so callers can check balance, alarm and raised
    // events without running a frame.
    EventBus::Raise(GameEvent_ActionOnShip{});
  }
  // Containers on board that are not being destroyed.
  std::vector<Transform*> OnBoard() const {
    std::vector<Transform*> out;
    for (Transform* c : ship->cargoHolder->children()) {
      // A container whose destruction has been requested can still be listed as a child, so a
      // plain child count would be too high.
      if (!c->sceneObject().destroyRequested()) out.push_back(c);
    }
    return out;
  }
  // Mirrored pairs of equal weights plus `middle` containers at the middle bay: balance 0.
  static std::vector<Placed> BalancedLoad(int pairs, int middle) {
    std::vector<Placed> load;
    for (int i = 0; i < pairs; ++i) {
      const auto w = static_cast<Weight>(1 + i % 3);
      const float x = layout::kFirstBayX + static_cast<float>(i % 3) * layout::kBaySpacing;
      load.push_back({w, x});
      load.push_back({w, -x});
    }
    for (int i = 0; i < middle; ++i) load.push_back({Weight::Heavy, 0});
    return load;
  }
  // Roll is the turn about the z axis, the one a needle on a flat screen makes.
  float NeedleDegrees() const { return glm::degrees(glm::roll(ship->balanceIndicator->rotation())); }

  GameStatusSO status;
  WeatherSO weather;
  InputSystem* input = nullptr;
  Template containerTemplate;
  std::vector<uint64_t> creationFrames;
  std::vector<std::string> raised;
  std::function<void(const GameEvent&)> onRaise;  // sees each raise before its listeners
  // Belongs to the scene. A test that calls ResetScene must build a new ship and assign it here
  // before using it again.
  Ship* ship = nullptr;
};

// The expected balance is the sum of weight * x / 54, with Light, Medium and Heavy counting 1, 2
// and 3, limited to the range -3 to 3. A Heavy at 54 and a Light at -27 give 3 - 0.5 = 2.5. The
// alarm level is the absolute balance rounded to a whole number, with halves going to the even
// neighbour, so 2.5 gives 2 and 1.5 also gives 2.
TEST_F(ShipTest, BalanceAndAlarmFollowWhereTheWeightsStand) {
  struct Case {
    const char* name;
    std::vector<Placed> load;
    float balance;
    int alarm;
  };
  const std::vector<Case> cases{
      {"equal weights at mirrored bays",
       {{Weight::Heavy, -54}, {Weight::Heavy, 54}, {Weight::Medium, -36}, {Weight::Medium, 36}, {Weight::Light, 0}},
       0,
       0},
      {"one Heavy at the last bay", {{Weight::Heavy, kLastBayX}}, 3, 3},
      {"one Heavy at the first bay", {{Weight::Heavy, layout::kFirstBayX}}, -3, 3},
      {"one Heavy at the middle bay", {{Weight::Heavy, 0}}, 0, 0},
      {"|balance| 0.5 rounds down to even", {{Weight::Light, 27}}, 0.5f, 0},
      {"|balance| 1.5 rounds up to even", {{Weight::Light, 54}, {Weight::Light, 27}}, 1.5f, 2},
      {"|balance| 2.5 rounds down to even", {{Weight::Heavy, 54}, {Weight::Light, -27}}, 2.5f, 2},
      {"a Medium at the first bay", {{Weight::Medium, -54}}, -2, 2},
      {"beyond 3 is limited to 3", {{Weight::Heavy, 54}, {Weight::Heavy, 54}}, 3, 3},
      {"an empty ship", {}, 0, 0},
  };
  InitializeAndDock();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.load);  // the load drawn before is destroyed in this very frame
    EXPECT_FLOAT_EQ(ship->balance, c.balance);
    EXPECT_EQ(ship->alarmLevel, c.alarm);
    EXPECT_EQ(status.cargoBalanceAlarmLevel, static_cast<Alarm>(c.alarm));
    // Read before a frame has run, so even at level 3 the screen shows its plain colour and the
    // light has scale 0. Blinking shows only in later frames.
    EXPECT_EQ(ship->balanceScreen->color, kAlarmColors[static_cast<size_t>(c.alarm)]);
    EXPECT_EQ(ship->balanceAlarm->localScale(), glm::vec3(0.0f));
    RunFrames(1);
  }
}

TEST_F(ShipTest, HeavyUnbalanceSoundsTheAlarmAndBlinksUntilCorrected) {
  InitializeAndDock();
  // Balance -2 is level 2, one short of the level that sounds the alarm.
  Load({{Weight::Medium, -54}});
  EXPECT_FALSE(ship->alarmSound->isPlaying());

  Load({{Weight::Heavy, kLastBayX}});
  EXPECT_TRUE(ship->alarmSound->isPlaying());
  // Over a second the screen and the light swing between the levels 2 and 3 and back.
  std::set<float> greens;
  float maxScale = 0;
  float minScale = 10;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    const Color c = ship->balanceScreen->color;
    // Red is 1 in both colours being mixed, so only green moves, between 0 and 0.5.
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_GE(c.g, 0.0f);
    EXPECT_LE(c.g, 0.5f);
    greens.insert(c.g);
    const glm::vec3 s = ship->balanceAlarm->localScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    maxScale = std::max(maxScale, s.x);
    minScale = std::min(minScale, s.x);
  }
  // A swing of more than 0.4 out of the possible 0.5 shows that the blink nearly reaches both
  // colours rather than flickering around one of them.
  EXPECT_GT(*greens.rbegin() - *greens.begin(), 0.4f);
  EXPECT_GT(maxScale, 2.0f);
  EXPECT_LE(maxScale, 2.25f);
  EXPECT_LT(minScale, 0.25f);

  // Moving the container to the middle stops the blinking.
  ship->cargoHolder->GetChild(ship->cargoHolder->childCount() - 1)->SetLocalPosition({0, 50, 0});
  EventBus::Raise(GameEvent_ActionOnShip{});
  // A blink that was still running would change the colour and the scale again during these
  // frames.
  RunFrames(20);
  EXPECT_EQ(ship->alarmLevel, 0);
  EXPECT_EQ(ship->balanceScreen->color, kAlarmColors[0]);
  EXPECT_EQ(ship->balanceAlarm->localScale(), glm::vec3(0.0f));
}

// The needle turns against the sign of the balance: 3 settles at -30 degrees, and a Medium at the
// first bay, balance -2, settles at 20.
TEST_F(ShipTest, NeedleTurnsGraduallyToTenDegreesPerUnitOfBalance) {
  InitializeAndDock();
  Load({{Weight::Heavy, kLastBayX}});
  const float before = NeedleDegrees();  // where the drawn load had turned it
  RunFrames(1);
  // An accepted draw is below level 3, so its balance is at most 2.5 and its needle aims no lower
  // than -25 degrees. That leaves at least 5 degrees to go, enough for one frame to show movement
  // without reaching the target.
  EXPECT_LT(NeedleDegrees(), before - 0.1f);
  EXPECT_GT(NeedleDegrees(), -29.0f);
  RunFrames(600);
  EXPECT_NEAR(NeedleDegrees(), -30.0f, 0.1f);
  Load({{Weight::Medium, layout::kFirstBayX}});
  RunFrames(600);
  EXPECT_NEAR(NeedleDegrees(), 20.0f, 0.1f);
}

TEST_F(ShipTest, ADoneShipSailsOutOnlyInExpertModeAndWhenNotHeavilyUnbalanced) {
  using Goal = GameStatusSO::GameGoal;
  struct Case {
    const char* name;
    Goal goal;
    bool expert;
    std::vector<Placed> load;
    bool sails;
  };
  // 14 pairs and one in the middle make 29 containers at balance 0; the extra Heavy brings the
  // count to 30 and the balance to 3.
  std::vector<Placed> unbalanced = BalancedLoad(14, 1);
  unbalanced.push_back({Weight::Heavy, kLastBayX});  // 30 containers, balance 3
  const std::vector<Case> cases{
      // Loading: done when 30 or more stand on board.
      {"expert loading, 29 balanced", Goal::LoadingCargo, true, BalancedLoad(14, 1), false},
      {"expert loading, 30 balanced", Goal::LoadingCargo, true, BalancedLoad(14, 2), true},
      {"expert loading, 31 balanced", Goal::LoadingCargo, true, BalancedLoad(14, 3), true},
      {"expert loading, 30 heavily unbalanced", Goal::LoadingCargo, true, unbalanced, false},
      {"normal loading, 30 balanced", Goal::LoadingCargo, false, BalancedLoad(14, 2), false},
      // Unloading: done when the last container has been taken off.
      {"expert unloading, 31 balanced", Goal::UnloadingCargo, true, BalancedLoad(14, 3), false},
      {"expert unloading, 30 balanced", Goal::UnloadingCargo, true, BalancedLoad(14, 2), false},
      {"expert unloading, one left", Goal::UnloadingCargo, true, BalancedLoad(0, 1), false},
      {"expert unloading, empty", Goal::UnloadingCargo, true, {}, true},
      {"normal unloading, empty", Goal::UnloadingCargo, false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt.ResetScene();
    ship = &BuildShip();
    // Assigned in place, so the address passed in GameInitialized stays the same. The fresh value
    // has lost its weather, which therefore has to be set again.
    status = GameStatusSO{};
    status.weather = &weather;
    status.gameGoal = c.goal;
    status.expertMode = c.expert;
    InitializeAndDock();
    // Drops the events of the sail-in, so the count below covers only what Load causes.
    raised.clear();
    Load(c.load);
    // ShipIsFull comes out of the handling of ActionOnShip, so it is already counted here. The
    // change of state is checked only after some frames.
    EXPECT_EQ(Raised("GameEvent_ShipIsFull"), c.sails ? 1 : 0);
    RunFrames(2);
    EXPECT_EQ(ship->currentState(), c.sails ? States::SailOut : States::AtDock);
    EXPECT_EQ(status.completedShips, c.sails ? 1 : 0);
  }
}

TEST_F(ShipTest, AHeavilyUnbalancedFullShipLeavesOnceItsBalanceIsCorrected) {
  status.expertMode = true;
  InitializeAndDock();
  std::vector<Placed> load = BalancedLoad(14, 1);
  // Added last, so it is the last child of the holder and can be picked out below.
  load.push_back({Weight::Heavy, kLastBayX});
  Load(load);
  RunFrames(30);
  EXPECT_EQ(ship->currentState(), States::AtDock);

  // The spreader moves the culprit to the middle bay.
  ship->cargoHolder->GetChild(ship->cargoHolder->childCount() - 1)->SetLocalPosition({0, 50, 0});
  raised.clear();
  EventBus::Raise(GameEvent_ActionOnShip{});
  // The exact list shows that ShipIsFull is raised during the same call, after ActionOnShip, and
  // only once.
  EXPECT_EQ(raised, (std::vector<std::string>{"GameEvent_ActionOnShip", "GameEvent_ShipIsFull"}));

  // It sails out with its load, and a new ship comes from the left with a new load.
  ObjRef<Transform> leaving = ship->cargoHolder->GetChild(0);
  const float leavingX = leaving->localPosition().x;
  float shipXAtLeft = 0;
  float loadXAtLeft = 0;
  // The hook runs before the listeners of ShipLeft, so it sees the old ship at the end of its way
  // out with its load still aboard, before a new load replaces it.
  onRaise = [&](const GameEvent& e) {
    if (std::string(e.Name()) != "GameEvent_ShipLeft") return;
    shipXAtLeft = ship->transform().position().x;
    // If the container were already destroyed, this far-off value would make the comparison below
    // fail.
    loadXAtLeft = leaving ? leaving->position().x : -1e9f;
  };
  ASSERT_TRUE(RunUntil("GameEvent_ShipLeft", 400));
  EXPECT_EQ(status.completedShips, 1);
  EXPECT_FLOAT_EQ(shipXAtLeft, Ship::PIVOT_POSITION.x + 600);
  // The container kept its local x, so its world x is the ship's plus that offset: the load
  // travelled with the ship.
  EXPECT_FLOAT_EQ(loadXAtLeft, shipXAtLeft + leavingX);
  RunUntilSailing();  // the new sail-in is under way
  EXPECT_FALSE(leaving);
  EXPECT_NEAR(ship->transform().position().x, Ship::PIVOT_POSITION.x - 400, 1e-3);
  const std::vector<Transform*> fresh = OnBoard();
  // One to four containers at each of the seven bays, so 7 to 28 in all.
  EXPECT_GE(fresh.size(), static_cast<size_t>(layout::kBayCount));
  EXPECT_LE(fresh.size(), static_cast<size_t>(4 * layout::kBayCount));
  EXPECT_LT(ship->alarmLevel, 3);
  EXPECT_TRUE(RunUntil("GameEvent_ShipDocked", 400));
}

TEST_F(ShipTest, AShipSailingInIsNeverSentOutAndEveryShipThatLeavesIsCounted) {
  // An unloading ship comes in with 35 to 42 containers: full by the loading rule, and
  // still to be unloaded.
  status.expertMode = true;
  status.gameGoal = GameStatusSO::GameGoal::UnloadingCargo;
  int left = 0;
  int docked = 0;
  for (int shipNumber = 0; shipNumber < 3; ++shipNumber) {
    SCOPED_TRACE(shipNumber);
    raised.clear();
    // Only the first ship needs the event. The later ones come in by themselves after the previous
    // ShipLeft.
    if (shipNumber == 0) Initialize();
    // On its way in: its first balance, a move of the spreader, the S key change nothing.
    RunFrames(30);
    // 31 containers at balance 0 would satisfy the loading rule, but this ship is unloading and
    // still under way.
    Load(BalancedLoad(15, 1));
    input->InjectKeyDown(KeyCode::S);
    RunFrames(1);
    input->InjectKeyUp(KeyCode::S);
    Load({});  // even emptied on the way in, it comes to the berth
    ASSERT_TRUE(RunUntil("GameEvent_ShipDocked", 400));
    ++docked;
    EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 0);
    // The ship now lies empty at the berth and still stays: reaching the dock does not itself
    // trigger the check for a finished ship.
    RunFrames(30);
    EXPECT_EQ(ship->currentState(), States::AtDock);

    // At the berth the last container is taken off: now it leaves, once.
    Load(BalancedLoad(0, 1));
    EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 0);
    Load({});
    EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 1);
    // A second report of an empty ship, while it is already leaving, must not raise the event or
    // count the ship again.
    Load({});
    EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 1);
    ASSERT_TRUE(RunUntil("GameEvent_ShipLeft", 400));
    ++left;
    EXPECT_EQ(status.completedShips, left);
  }
  EXPECT_EQ(docked, 3);
}

TEST_F(ShipTest, SailingInTakesFiveSecondsFromTheLeftAndEndsDocked) {
  std::vector<std::string> trace;
  FSMTrace::SetObserver(
      [&](const char* actor, const char* state) { trace.push_back(std::string(actor) + ":" + state); });
  EXPECT_FALSE(ship->ship->sceneObject().GetComponent<SpriteRenderer>()->enabled());
  Initialize();
  EXPECT_TRUE(ship->ship->sceneObject().GetComponent<SpriteRenderer>()->enabled());

  // The sail-in starts once the load is drawn; from then on x only grows toward the berth.
  double start = -1;
  float lastX = -1e9f;
  // The time limit ends the loop if the ship never docks; the ASSERT after it then reports the
  // failure.
  while (Raised("GameEvent_ShipDocked") == 0 && Time::time() < 20) {
    RunFrames(1);
    const float x = ship->transform().position().x;
    // When x is first seen past the starting point, one frame of sailing is already over, so the
    // start is set one frame back. The tolerance of 2.5 frames below covers the rest.
    if (start < 0 && x > Ship::PIVOT_POSITION.x - 400) start = Time::timeAsDouble() - 1.0 / 60;
    EXPECT_GE(x, lastX);
    EXPECT_GE(x, Ship::PIVOT_POSITION.x - 400);
    lastX = x;
  }
  FSMTrace::SetObserver(nullptr);
  ASSERT_EQ(Raised("GameEvent_ShipDocked"), 1);
  EXPECT_NEAR(Time::timeAsDouble() - start, 5.0, 2.5 / 60);
  EXPECT_FLOAT_EQ(ship->transform().position().x, Ship::PIVOT_POSITION.x);
  EXPECT_EQ(trace, (std::vector<std::string>{"Ship:SailIn", "Ship:AtDock"}));

  // Docked, it bobs at the berth.
  for (int i = 0; i < 120; ++i) {
    RunFrames(1);
    // An exact comparison, so Flotability must return the same value when asked again within the
    // frame that placed the ship.
    ASSERT_EQ(ship->transform().position(), Ship::PIVOT_POSITION + ship->Flotability());
  }
}

TEST_F(ShipTest, ANewLoadStacksOneToFourPerBayWhenLoadingAndFiveOrSixWhenUnloading) {
  struct Case {
    GameStatusSO::GameGoal goal;
    int min;
    int max;
  };
  for (const Case& c :
       {Case{GameStatusSO::GameGoal::LoadingCargo, 1, 4}, Case{GameStatusSO::GameGoal::UnloadingCargo, 5, 6}}) {
    SCOPED_TRACE(static_cast<int>(c.goal));
    // For each bay, by its x, the set of stack heights seen over the 20 seeds.
    std::map<float, std::set<int>> heights;
    for (int seed = 1; seed <= 20; ++seed) {
      // A fixed seed for each ship makes the draws repeatable, so the check on lowest and tallest
      // stacks does not depend on luck.
      Random::Seed(static_cast<uint32_t>(seed));
      rt.ResetScene();
      ship = &BuildShip();
      status.gameGoal = c.goal;
      Initialize();
      RunUntilSailing();
      std::map<float, std::vector<float>> stacks;
      for (Transform* t : OnBoard()) {
        const glm::vec3 local = t->localPosition();
        EXPECT_EQ(t->sceneObject().layer(), Layers::NameToLayer("Ship"));
        // Depth follows from the bay: a container at x = -54 has z = 54, one at x = 54 has z =
        // -54.
        EXPECT_FLOAT_EQ(t->position().z, -local.x);
        stacks[local.x].push_back(local.y);
      }
      ASSERT_EQ(stacks.size(), static_cast<size_t>(layout::kBayCount));
      for (auto& [x, ys] : stacks) {
        const int n = static_cast<int>(ys.size());
        EXPECT_GE(n, c.min);
        EXPECT_LE(n, c.max);
        // Sorted from the bottom up, so the check does not depend on the order of the holder's
        // children.
        std::sort(ys.begin(), ys.end());
        for (int j = 0; j < n; ++j) {
          // Box j lies j + 2 container heights plus 8 above the holder's own offset. The lowest
          // one, j = 0, thus starts two heights up, and each further box is exactly one height
          // higher.
          EXPECT_FLOAT_EQ(ys[static_cast<size_t>(j)],
                          layout::kCargoHolderY + (j + 2) * layout::kShipContainerSize.y + 8);
        }
        heights[x].insert(n);
      }
    }
    // Over a few ships every bay sees both the lowest and the tallest stack.
    for (auto& [x, ns] : heights) {
      // A std::set is sorted, so its first element is the lowest stack and its last the tallest.
      EXPECT_EQ(*ns.begin(), c.min) << "bay at " << x;
      EXPECT_EQ(*ns.rbegin(), c.max) << "bay at " << x;
    }
  }
}

TEST_F(ShipTest, AHeavilyUnbalancedDrawIsReplacedBeforeTheShipIsSeen) {
  int redrawnShips = 0;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    rt.ResetScene();
    // Keeps the containers of earlier seeds out of the count of draws.
    creationFrames.clear();
    ship = &BuildShip();
    Initialize();
    // Until the load is accepted the ship waits off screen to the left.
    for (int i = 0; i < 300 && ship->currentState() != States::AtDock; ++i) {
      RunFrames(1);
      // Checked in each frame up to acceptance, so a rejected load is never drawn at the berth.
      ASSERT_NEAR(ship->transform().position().x, Ship::PIVOT_POSITION.x - 400, 1e-3);
    }
    ASSERT_EQ(ship->currentState(), States::AtDock);
    EXPECT_LT(ship->alarmLevel, 3);
    EXPECT_NE(status.cargoBalanceAlarmLevel, Alarm::HeavyUnbalance);
    EXPECT_FALSE(ship->alarmSound->isPlaying());
    const std::set<uint64_t> draws(creationFrames.begin(), creationFrames.end());
    if (draws.size() > 1) ++redrawnShips;
    // Only the accepted draw is on board.
    EXPECT_EQ(std::count(creationFrames.begin(), creationFrames.end(), *draws.rbegin()),
              static_cast<long>(OnBoard().size()));
  }
  // Without at least one redraw among the 30 seeds, the checks above would say nothing about
  // replacing a load.
  EXPECT_GT(redrawnShips, 0);
}

TEST_F(ShipTest, WavesStayWithinTheirAmplitudeAndGrowWithTheWind) {
  // The ship gets its weather through the status, so it has to be initialized before its waves can
  // be measured.
  Initialize();
  for (WeatherSO::windSpeeds wind :
       {WeatherSO::windSpeeds::calm, WeatherSO::windSpeeds::freshWind, WeatherSO::windSpeeds::gale}) {
    SCOPED_TRACE(static_cast<int>(wind));
    weather.windSpeed = wind;
    // The 0.1 keeps some swell even when the coverage is 0, so a calm sea has a tenth of the
    // maximum amplitude.
    const float bound = (weather.normalizedWavesCoverage() + 0.1f) * Ship::MAX_WAVE_AMPLITUDE;
    float lo = 1e9f;
    float hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
      // 600 steps of 0.1 seconds sample a minute of waves for each wind.
      RunFrames(1, 0.1);
      const glm::vec3 f = ship->Flotability();
      ASSERT_EQ(f.x, 0);
      ASSERT_EQ(f.z, 0);
      ASSERT_LE(std::fabs(f.y), bound + 1e-4f);
      lo = std::min(lo, f.y);
      hi = std::max(hi, f.y);
    }
    EXPECT_GT(hi - lo, 0.3f * bound);  // it does bob, up and down
  }
  // At one moment the swell of a gale is the calm one scaled by the wave factors.
  for (int i = 0; i < 50; ++i) {
    RunFrames(1, 0.37);
    weather.windSpeed = WeatherSO::windSpeeds::calm;
    const float calm = ship->Flotability().y;
    weather.windSpeed = WeatherSO::windSpeeds::gale;
    // Both values are taken at the same time, with only the wind changed in between, so the
    // underlying wave is the same and the factors alone differ: (5/6 + 0.1) / 0.1, about 9.33. It
    // also shows that the wind is read at each call.
    EXPECT_NEAR(ship->Flotability().y, calm * (5.0f / 6.0f + 0.1f) / 0.1f, 1e-3f);
  }
}

TEST_F(ShipTest, WithoutDevKeysTheSKeyLeavesTheShipAtTheDock) {
  InitializeAndDock();
  input->InjectKeyDown(KeyCode::S);  // S is also "down" on WASD
  RunFrames(1);
  input->InjectKeyUp(KeyCode::S);
  RunFrames(2);
  EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 0);
  EXPECT_EQ(ship->currentState(), States::AtDock);
}

TEST_F(ShipTest, WithDevKeysTheSKeySendsTheShipOutAsFullOnceTheGameIsSetUp) {
  rt.AddSystem<DevKeys>();
  input->InjectKeyDown(KeyCode::S);
  RunFrames(1);
  // The key is released so that the press after docking counts as a new one.
  input->InjectKeyUp(KeyCode::S);
  RunFrames(1);
  EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 0);
  EXPECT_EQ(ship->currentState(), States::NotReady);

  InitializeAndDock();
  input->InjectKeyDown(KeyCode::S);
  RunFrames(1);
  // The key bypasses the loading rule: a drawn load has at most 28 containers, fewer than the 30
  // that make a ship done.
  EXPECT_EQ(Raised("GameEvent_ShipIsFull"), 1);
  EXPECT_EQ(ship->currentState(), States::SailOut);
  input->InjectKeyUp(KeyCode::S);
  RunFrames(2);
  EXPECT_EQ(status.completedShips, 1);
  EXPECT_TRUE(RunUntil("GameEvent_ShipLeft", 400));
}

// Gradient noise is zero where both coordinates are whole numbers, and mapping it to the range 0
// to 1 turns that into 0.5.
TEST(PerlinNoiseTest, HalfAtLatticePointsSmoothAndWithinZeroToOne) {
  for (float x : {-3.0f, 0.0f, 1.0f, 7.0f, 1000.0f}) {
    for (float y : {-2.0f, 0.0f, 5.0f}) EXPECT_FLOAT_EQ(PerlinNoise(x, y), 0.5f) << x << "," << y;
  }
  float lo = 1;
  float hi = 0;
  float steepest = 0;
  // Walks diagonally from (-10, 3.3) to about (19.2, -13.4), crossing many lattice lines in both
  // directions and covering negative coordinates. The uneven steps keep the samples from falling
  // at the same place in each cell.
  for (int i = 0; i < 4000; ++i) {
    const float x = -10.0f + static_cast<float>(i) * 0.00731f;
    const float y = 3.3f - static_cast<float>(i) * 0.00417f;
    const float v = PerlinNoise(x, y);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    // The same input must give the same output: the noise keeps no state between calls.
    ASSERT_EQ(v, PerlinNoise(x, y));
    steepest = std::max(steepest, std::fabs(PerlinNoise(x + 1e-3f, y) - v));
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // The two samples are 0.001 apart, so this limits the slope along x to 3. A break at a cell
  // border would show up as a far larger difference.
  EXPECT_LT(steepest, 3e-3f);  // no jumps, even across lattice lines
  // Together with the next check, this rules out noise that stays close to 0.5 and would pass the
  // range checks anyway.
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
}

}  // namespace
}  // namespace qs
