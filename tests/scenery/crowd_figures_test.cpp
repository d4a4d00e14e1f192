// The quay and deck figures on a hand-built harbour: a quay area, a deck area on a ship,
// pooled dock worker / captain / ship's docker templates, physics for the workers' meetings.
// The spawners run on the headless clock with a seeded global generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/dev_keys.h"
#include "core/event_bus.h"
#include "core/game_events.h"
#include "data/game_status_so.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "scenery/captain.h"
#include "scenery/crowd_controller.h"
#include "scenery/docker.h"
#include "scenery/ship_docker.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

constexpr double kDt = 1.0 / 30.0;  // one or two physics steps a frame
// Clip lengths in seconds. The captain's anger is measured against kAngry, so changing that value
// moves the expected time with it.
constexpr float kGreet = 0.5f, kLaugh = 0.4f, kCheer = 0.6f, kAngry = 0.5f;

// Every figure shares one controller with the animation states the figures play by name.
AnimatorControllerRef FigureController() {
  // Built on first use and kept for the whole program, so a test that altered it would alter the
  // figures of later tests too.
  static AnimatorControllerRef controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("walk", AnimationClip::Motion("walk", 1.0f, true));
    c->AddState("idle", AnimationClip::Motion("idle", 1.0f, true));
    c->AddState("greet", AnimationClip::Motion("greet", kGreet, false));
    c->AddState("laugh", AnimationClip::Motion("laugh", kLaugh, false));
    c->AddState("cheer", AnimationClip::Motion("cheer", kCheer, false));
    c->AddState("angry", AnimationClip::Motion("angry", kAngry, false));
    return AnimatorControllerRef(c);
  }();
  return controller;
}

// A figure: sprite, animator, and for dock workers a body with a trigger box.
template <class Figure>
Template FigureTemplate(std::string name, bool withBody) {
  // The name and the flag are captured by value because the template may build copies long after
  // this function has returned.
  return Template(name, [name, withBody](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject(name, parent);
    o.AddComponent<SpriteRenderer>().sprite = Sprites::White();
    o.AddComponent<Animator>().SetController(FigureController());
    if (withBody) {
      o.AddComponent<Rigidbody2D>();
      auto& box = o.AddComponent<BoxCollider2D>();
      box.isTrigger = true;
      // Two boxes this wide overlap once their centres are less than 6 apart in x, which is the
      // distance DockerMeetingTest watches for.
      box.size = {6.0f, 20.0f};
    }
    // The figure goes on last, when the components it works with are already on the object.
    o.AddComponent<Figure>();
    return o;
  });
}

// The figure's object must carry an Animator, as all templates above do; the pointer is not
// checked.
std::string AnimationOf(const Component& figure) {
  return figure.GetComponent<Animator>()->GetCurrentAnimatorStateInfo().name;
}

// Quay x [-200, 200], y [-100, -40] (front strip below -79, back strip above -55); deck on a
// ship x [-200, 200], y [50, 70], holder at y 60.
class CrowdTest : public test::RuntimeTest {
 protected:
  // Builds the harbour around a fixed seed, so the random choices of the spawners repeat from run
  // to run. Tests that try several seeds set their own before anything is spawned.
  CrowdTest() {
    Random::Seed(7);
    BuildScope scope(rt.scene());
    SceneObject& quay = NewObject("Quay");
    SceneObject& quayArea = NewObject("QuayArea", &quay.transform());
    quayArea.transform().SetPosition({0, -70, 0});
    // The scale of the white sprite gives the area its size: 400 x 60 around (0, -70) spans y from
    // -100 to -40.
    quayArea.transform().SetLocalScale({400, 60, 1});
    quayArea.AddComponent<SpriteRenderer>().sprite = Sprites::White();
    SceneObject& ship = NewObject("Ship");
    SceneObject& deckArea = NewObject("DeckArea", &ship.transform());
    deckArea.transform().SetPosition({0, 60, 0});
    // Likewise 400 x 20 around (0, 60) spans y from 50 to 70.
    deckArea.transform().SetLocalScale({400, 20, 1});
    deckArea.AddComponent<SpriteRenderer>().sprite = Sprites::White();
    deckHolder = &deckArea;

    crowd = &NewObject("Crowd").AddComponent<CrowdController>();
    // Each template has a pool of its own, so tests that need the same copy back cut this list
    // down to one.
    crowd->dockerTemplates = {FigureTemplate<Docker>("docker", true), FigureTemplate<Docker>("docker-b", true)};
    crowd->captainTemplate = FigureTemplate<Captain>("captain", false);
    crowd->shipDockerTemplates = {FigureTemplate<ShipDocker>("ship-docker", false)};
    crowd->dockBoundsHolder = &quayArea.transform();
    crowd->shipBoundsHolder = &deckArea.transform();
  }

  // Brings the dock-worker spawner to life. Tests that place their own workers leave it out, so
  // that no spawned worker joins in or changes the count.
  void StartGame() { EventBus::Raise(GameEvent_GameInitialized(&status, nullptr)); }
  // Rounds to the nearest whole frame, since a quotient just under a whole number would lose a
  // frame if cut off. For example, 4.5 s gives 135 frames.
  void Run(double seconds) { RunFrames(static_cast<int>(std::lround(seconds / kDt)), kDt); }

  // A dock worker from the pool, set on a known walk in a known state.
  Docker& PlaceDocker(glm::vec2 start, glm::vec2 end, DockerStates state, float speed = 10.0f) {
    Docker* d = crowd->SpawnDocker(false);
    // The walk is set first, then speed and state, so the test's own values are the ones that hold
    // when the next frame runs.
    d->Initialize(crowd, {start, 0}, {end, 0});
    d->walkSpeed = speed;
    d->ChangeState(state);
    return *d;
  }
  // Presses a key for one frame.
  void Press(KeyCode key) {
    input.InjectKeyDown(key);
    // The frame must run between key down and key up, or no figure would get a frame in which the
    // key is down.
    RunFrames(1, kDt);
    input.InjectKeyUp(key);
  }

  // Member initialisers run before the constructor's body, so both systems exist before the first
  // crowd object is built.
  PhysicsSystem& physics = rt.AddSystem<PhysicsSystem>();
  InputSystem& input = rt.AddSystem<InputSystem>();
  GameStatusSO status;
  CrowdController* crowd = nullptr;
  SceneObject* deckHolder = nullptr;
};

// Runs no frame, so the bounds must be read and the guides hidden by the time the test body
// starts. The expected edges follow from centre and half size, such as -70 + 30 = -40 for the top
// of the quay.
TEST_F(CrowdTest, TheAreasAreReadAndTheirGuidesHidden) {
  EXPECT_FLOAT_EQ(crowd->crowdBounds.min().x, -200);
  EXPECT_FLOAT_EQ(crowd->crowdBounds.max().y, -40);
  EXPECT_FLOAT_EQ(crowd->shipBounds.min().y, 50);
  EXPECT_FALSE(crowd->dockBoundsHolder->sceneObject().activeSelf());
  EXPECT_FALSE(deckHolder->activeSelf());
}

// --- The dock-worker spawner ---

class CrowdStartTest : public CrowdTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CrowdStartTest, TwoWorkersAppearAtOnceMidPath) {
  // Replaces the fixture's seed before the spawner draws its first numbers.
  Random::Seed(GetParam());
  StartGame();
  // The spawner may add one more from an end in its first step.
  const std::vector<Docker*> out = FindObjectsOfType<Docker>();
  int midPath = 0;
  for (Docker* d : out) {
    // How far it still has to go on the 400-unit quay.
    const float toGo = std::abs(d->endPosition.x - d->transform().position().x);
    // Mid-path means 100 to 300 units left of the 400. A worker at x -50 heading for 200 has 250
    // to go and counts; the small tolerance allows for rounding at the limits.
    if (toGo >= 100.0f - 1e-3f && toGo <= 300.0f + 1e-3f) {
      ++midPath;
    } else {
      // A worker entering at one end still has the whole quay before it: from -200 to 200 is 400.
      EXPECT_FLOAT_EQ(toGo, 400.0f) << "a worker that is not mid-path enters at an end";
    }
    EXPECT_FLOAT_EQ(std::abs(d->endPosition.x), 200.0f);
    EXPECT_NE(d->currentState(), DockerStates::cheer);
  }
  // Exactly two, so a third worker is accepted only if it came in from an end.
  EXPECT_EQ(midPath, 2);
  EXPECT_LE(out.size(), 3u);
  EXPECT_EQ(crowd->currentDockerPopulation, static_cast<int>(out.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, CrowdStartTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST_F(CrowdTest, TheQuayNeverHoldsMoreThanFiveAndTheCountFollowsThem) {
  StartGame();
  size_t most = 0;
  bool someoneLeft = false;
  size_t before = 0;
  // 150 s of game time, about 4500 frames, so the quay can fill up to five and workers can also
  // finish their walks.
  for (int frame = 0; frame < static_cast<int>(150 / kDt); ++frame) {
    RunFrames(1, kDt);
    const std::vector<Docker*> out = FindObjectsOfType<Docker>();
    ASSERT_LE(out.size(), 5u) << "at frame " << frame;
    // Compared in every frame, because a count that drifted from the workers really out would make
    // the spawner stop too early or overfill the quay.
    ASSERT_EQ(crowd->currentDockerPopulation, static_cast<int>(out.size())) << "at frame " << frame;
    for (Docker* d : out) {
      const glm::vec3 p = d->transform().position();
      // Depth follows height: a worker at y -90 stands at z -9.
      ASSERT_NEAR(p.z, 0.1f * p.y, 1e-3f);
      ASSERT_TRUE(p.y < -79.0f + 1e-3f || p.y > -55.0f - 1e-3f) << "walks in one of the two lanes";
    }
    most = std::max(most, out.size());
    // Only a net drop counts, so a worker leaving in the same frame as another enters goes
    // unnoticed. Over the whole run that does not matter, as one visible drop is enough.
    someoneLeft = someoneLeft || out.size() < before;
    before = out.size();
  }
  EXPECT_EQ(most, 5u);
  EXPECT_TRUE(someoneLeft);
}

TEST_F(CrowdTest, AWorkerAtTheEndOfItsWalkGoesBackToItsPoolAndWalksAgainWhenReused) {
  crowd->dockerTemplates.resize(1);  // one pool, so the copy handed out next is the same one
  Docker& d = PlaceDocker({185, -90}, {200, -90}, DockerStates::walking);
  EXPECT_EQ(crowd->currentDockerPopulation, 1);
  // The walk is 15 units at speed 10, about 1.5 s or 45 frames; 60 frames leave some room without
  // hiding a worker that never arrives.
  for (int f = 0; f < 60 && d.sceneObject().activeSelf(); ++f) RunFrames(1, kDt);
  ASSERT_FALSE(d.sceneObject().activeSelf());
  EXPECT_EQ(crowd->currentDockerPopulation, 0);

  // Taken out again in the frame it left, as the spawner may.
  Docker& again = PlaceDocker({-150, -50}, {200, -50}, DockerStates::walking);
  // The rest of the test means something only if this is the very object that has just gone back
  // to its pool.
  ASSERT_EQ(&again, &d);
  RunFrames(1, kDt);
  // Its last step from the old walk must not carry it back to where it left.
  EXPECT_NEAR(again.transform().position().x, -150.0f, 1.0f);
  Run(1.0);
  EXPECT_GT(again.transform().position().x, -145.0f) << "a fresh state loop walks it";
  EXPECT_EQ(again.currentState(), DockerStates::walking);
}

TEST_F(CrowdTest, AWorkerBackFromItsPoolHasNobodyToTalkTo) {
  crowd->dockerTemplates.resize(1);
  // This worker stands 15 units from its end, so it is back in its pool soon after the cheer.
  Docker& a = PlaceDocker({185, -90}, {200, -90}, DockerStates::talking);
  Docker& b = PlaceDocker({-150, -50}, {200, -50}, DockerStates::talking);
  // Pairs the two by hand, in both directions, since they stand far apart and would not meet.
  a.WantsToTalk(&b);
  b.WantsToTalk(&a);
  Run(0.2);
  // The L key does something only with this system in the runtime.
  rt.AddSystem<DevKeys>();
  Press(KeyCode::L);  // both leave the talk to cheer, without saying goodbye
  for (int f = 0; f < static_cast<int>(5 / kDt) && a.sceneObject().activeSelf(); ++f) RunFrames(1, kDt);
  ASSERT_FALSE(a.sceneObject().activeSelf());
  Docker& again = PlaceDocker({-150, -90}, {200, -90}, DockerStates::talking);
  ASSERT_EQ(&again, &a);
  // A partner kept from the earlier walk would tie the reused worker to somebody it never met this
  // time.
  EXPECT_TRUE(again.talkingWith.empty());
}

// --- Walking, meeting, talking ---

struct SortCase {
  float height;
  int order;
};

class DockerSortingTest : public CrowdTest, public ::testing::WithParamInterface<SortCase> {};

// The sorting order depends on the height of the walk alone, so the worker moves for a few frames
// and must keep its y while it does.
TEST_P(DockerSortingTest, WorkersLowOnTheQuayDrawInFront) {
  Docker& d = PlaceDocker({-150, GetParam().height}, {200, GetParam().height}, DockerStates::walking);
  Run(0.3);
  ASSERT_GT(d.transform().position().x, -150.0f);
  EXPECT_FLOAT_EQ(d.transform().position().y, GetParam().height);
  EXPECT_EQ(d.GetComponent<SpriteRenderer>()->sortingOrder, GetParam().order);
}

// The heights -71 and -69 lie on either side of the quay's middle at -70, where the order changes
// from 3 to 1.
INSTANTIATE_TEST_SUITE_P(Heights, DockerSortingTest,
                         ::testing::Values(SortCase{-95, 3}, SortCase{-71, 3}, SortCase{-69, 1}, SortCase{-45, 1}));

class DockerAloneTest : public CrowdTest, public ::testing::WithParamInterface<uint32_t> {};

// Records the sequence of animations a lone worker shows from its greeting until it walks again,
// for several seeds because what it does in between is left to chance.
TEST_P(DockerAloneTest, AWorkerTalkingWithoutAPartnerGreetsAndWalksOn) {
  Random::Seed(GetParam());
  Docker& d = PlaceDocker({-100, -90}, {200, -90}, DockerStates::talking);
  std::vector<std::string> shown;
  float xWhileTalking = d.transform().position().x;
  // The limit of 5 s only stops a talk that never ends; the check after the loop then fails.
  for (int i = 0; i < static_cast<int>(5 / kDt) && d.currentState() == DockerStates::talking; ++i) {
    RunFrames(1, kDt);
    const std::string a = AnimationOf(d);
    // The frame that ends the talk may already show the walk and move the worker, so only the
    // other animations require it to stand still.
    if (a != "walk") {
      EXPECT_FLOAT_EQ(d.transform().position().x, xWhileTalking) << "stands still to talk";
    }
    // Notes changes only, so a long idle is a single entry.
    if (shown.empty() || shown.back() != a) shown.push_back(a);
  }
  ASSERT_EQ(d.currentState(), DockerStates::walking);
  Run(0.5);
  // The state can turn to walking before the animation does. In that case the walk is added after
  // the extra half second.
  if (shown.back() != "walk") shown.push_back(AnimationOf(d));
  // Greets, stands or laughs (both may show within one frame), then walks on.
  ASSERT_GE(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.front(), "greet");
  EXPECT_EQ(shown.back(), "walk");
  for (size_t i = 1; i + 1 < shown.size(); ++i) {
    EXPECT_TRUE(shown[i] == "idle" || shown[i] == "laugh") << ::testing::PrintToString(shown);
  }
  EXPECT_LE(std::count(shown.begin(), shown.end(), "laugh"), 1) << "it leaves right after a laugh";
  // Half a second at speed 10 is 5 units; asking for 3 leaves room for a late start.
  EXPECT_GT(d.transform().position().x, xWhileTalking + 3.0f);
  EXPECT_TRUE(d.talkingWith.empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, DockerAloneTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

// Two walks and whether they should lead to a talk. Speeds and starts are chosen so that the two
// pass each other within the time the test watches.
struct MeetCase {
  const char* name;
  glm::vec2 aStart, aEnd;
  float aSpeed;
  glm::vec2 bStart, bEnd;
  float bSpeed;
  bool talk;
};

class DockerMeetingTest : public CrowdTest, public ::testing::WithParamInterface<MeetCase> {};

// Follows two workers frame by frame through overlapping, talking and parting, and checks that a
// talk is always mutual.
TEST_P(DockerMeetingTest, OnlyWorkersOfOneLaneComingFromOppositeEndsStopToTalk) {
  const MeetCase& c = GetParam();
  Docker& a = PlaceDocker(c.aStart, c.aEnd, DockerStates::walking, c.aSpeed);
  Docker& b = PlaceDocker(c.bStart, c.bEnd, DockerStates::walking, c.bSpeed);
  bool overlapped = false, talkedTogether = false, parted = false;
  // A talk is followed until they part; otherwise the whole crossing is watched.
  const double limit = c.talk ? 60.0 : 10.0;
  for (int i = 0; i < static_cast<int>(limit / kDt) && !(c.talk && parted); ++i) {
    RunFrames(1, kDt);
    // The distance is taken in x alone, so workers on different heights count as overlapping when
    // one passes the other.
    overlapped = overlapped || std::abs(a.transform().position().x - b.transform().position().x) < 6.0f;
    const bool aTalks = a.currentState() == DockerStates::talking;
    const bool bTalks = b.currentState() == DockerStates::talking;
    if (!c.talk) {
      ASSERT_FALSE(aTalks || bTalks) << "frame " << i;
    }
    if (aTalks && bTalks) {
      talkedTogether = true;
      // While both talk, each must hold exactly the other as partner; a second entry would mean
      // the same meeting was registered twice.
      ASSERT_EQ(a.talkingWith.size(), 1u);
      EXPECT_EQ(a.talkingWith[0].get(), &b);
      ASSERT_EQ(b.talkingWith.size(), 1u);
      EXPECT_EQ(b.talkingWith[0].get(), &a);
    }
    const bool bothWalking = a.currentState() == DockerStates::walking && b.currentState() == DockerStates::walking;
    // Worked out afresh in each frame. With a talk the loop ends at the first frame where this
    // holds; without one it tells how things stand when the 10 s are over. State and animation
    // must both say walking, as they need not change in the same frame.
    parted =
        (c.talk ? talkedTogether : overlapped) && bothWalking && AnimationOf(a) == "walk" && AnimationOf(b) == "walk";
  }
  // Without this, a case where the two never came near each other would pass as "no talk".
  EXPECT_TRUE(overlapped);
  EXPECT_EQ(talkedTogether, c.talk);
  ASSERT_TRUE(parted);
  EXPECT_TRUE(a.talkingWith.empty());
  EXPECT_TRUE(b.talkingWith.empty());
  const float ax = a.transform().position().x, bx = b.transform().position().x;
  Run(1.0);
  EXPECT_GT(a.transform().position().x, ax) << "walks on";
  EXPECT_NE(b.transform().position().x, bx);
}

// In the first case 80 units close at 20 a second, so the two meet within 4 s. In the second the
// gap of 20 closes at 6 a second, about 3.3 s, and the ends differ by half a unit though both head
// right. In the third the heights are 8 apart while the boxes are 20 high, so the boxes still
// overlap and only the lanes keep the workers from talking.
INSTANTIATE_TEST_SUITE_P(
    Cases, DockerMeetingTest,
    ::testing::Values(MeetCase{"OppositeWaysOneLane", {-40, -90}, {200, -90}, 10, {40, -90}, {-200, -90}, 10, true},
                      MeetCase{"SameWayOneOvertakes", {-100, -90}, {200, -90}, 10, {-80, -90}, {200.5f, -90}, 4, false},
                      MeetCase{
                          "OppositeWaysLanesApart", {-40, -90}, {200, -90}, 10, {40, -82}, {-200, -82}, 10, false}),
    [](const ::testing::TestParamInfo<MeetCase>& info) { return std::string(info.param.name); });

// --- Cheering and anger ---

enum class Trigger { Event, Key };

// The keys are development shortcuts: the Key cases run with them on.
class CheerTest : public CrowdTest, public ::testing::WithParamInterface<Trigger> {
 protected:
  void SetUp() override {
    if (GetParam() == Trigger::Key) rt.AddSystem<DevKeys>();
  }
};

// The landing must reach every worker that is out, whatever it is doing at that moment, and none
// may stay in the cheer.
TEST_P(CheerTest, EveryWorkerOnTheQuayCheersThenWalksOn) {
  StartGame();
  // Gives the spawner time to bring out workers, so they are likely to be at different points of
  // their walks.
  Run(8.0);
  const std::vector<Docker*> out = FindObjectsOfType<Docker>();
  ASSERT_GE(out.size(), 2u);
  if (GetParam() == Trigger::Event) {
    EventBus::Raise(GameEvent_PerfectLanding());
    RunFrames(1, kDt);
  } else {
    Press(KeyCode::L);
  }
  std::vector<bool> cheered(out.size()), walkedAfter(out.size());
  // The state must change within the one frame run above; the animation is followed separately
  // below.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i]->currentState(), DockerStates::cheer);
  for (int f = 0; f < static_cast<int>(4 / kDt); ++f) {
    RunFrames(1, kDt);
    for (size_t i = 0; i < out.size(); ++i) {
      if (AnimationOf(*out[i]) == "cheer") cheered[i] = true;
      // Walking counts only once the cheer has been seen, so a worker that ignored the landing and
      // simply kept walking does not pass.
      if (cheered[i] && out[i]->currentState() == DockerStates::walking) walkedAfter[i] = true;
    }
  }
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_TRUE(cheered[i]) << "worker " << i;
    EXPECT_TRUE(walkedAfter[i]) << "worker " << i;
  }
}

TEST_P(CheerTest, TheCaptainGetsAngryStandsStillAndWalksOn) {
  Captain* captain = crowd->SpawnCaptain();
  ASSERT_NE(captain, nullptr);
  // Places the captain near the left end, so it has room to walk on well past the anger.
  captain->Initialize(crowd, {-150, 60, 0}, {200, 60, 0});
  Run(0.5);
  ASSERT_GT(captain->transform().position().x, -150.0f);
  ASSERT_EQ(AnimationOf(*captain), "walk");
  if (GetParam() == Trigger::Event) {
    EventBus::Raise(GameEvent_BadLanding());
    RunFrames(1, kDt);
  } else {
    Press(KeyCode::B);
  }
  EXPECT_EQ(captain->currentState(), CaptainStates::angry);
  // A value of -1 means the moment has not come yet. Both times are set once, at the first angry
  // frame and at the first frame after it.
  float angrySince = -1, angryUntil = -1, heldAt = 0;
  for (int f = 0; f < static_cast<int>(3 / kDt); ++f) {
    RunFrames(1, kDt);
    if (AnimationOf(*captain) == "angry") {
      if (angrySince < 0) {
        angrySince = Time::time();
        heldAt = captain->transform().position().x;
      }
      // Compared with the place where the anger began, so even a slow drift shows.
      EXPECT_FLOAT_EQ(captain->transform().position().x, heldAt);
    } else if (angrySince >= 0 && angryUntil < 0) {
      angryUntil = Time::time();
    }
  }
  ASSERT_GE(angrySince, 0.0f);
  ASSERT_GE(angryUntil, 0.0f);
  // 2 * 0.5 s is 1 s. The tolerance of 0.1 s covers three frames, as start and end are only seen
  // at whole frames.
  EXPECT_NEAR(angryUntil - angrySince, 2 * kAngry, 0.1);  // twice its clip
  EXPECT_EQ(captain->currentState(), CaptainStates::walking);
  EXPECT_GT(captain->transform().position().x, heldAt + 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Triggers, CheerTest, ::testing::Values(Trigger::Event, Trigger::Key),
                         [](const ::testing::TestParamInfo<Trigger>& info) {
                           return std::string(info.param == Trigger::Event ? "Event" : "Key");
                         });

// The counterpart of the Key cases above: the same presses with no DevKeys system in the runtime.
TEST_F(CrowdTest, WithoutDevKeysTheBAndLKeysChangeNobody) {
  StartGame();
  Run(8.0);
  Captain* captain = crowd->SpawnCaptain();
  ASSERT_NE(captain, nullptr);
  // The captain is put on a known walk, so that it is certainly walking when the keys are pressed.
  captain->Initialize(crowd, {-150, 60, 0}, {200, 60, 0});
  const std::vector<Docker*> out = FindObjectsOfType<Docker>();
  ASSERT_GE(out.size(), 2u);
  Press(KeyCode::L);
  Press(KeyCode::B);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NE(out[i]->currentState(), DockerStates::cheer) << "worker " << i;
  EXPECT_EQ(captain->currentState(), CaptainStates::walking);
}

// --- The deck ---

TEST_F(CrowdTest, OneCaptainAtATimeWalksTheDeckAndIsReplacedAtItsEnd) {
  StartGame();
  Run(4.5);  // the first one comes within 2 to 4 s
  std::vector<Captain*> out = FindObjectsOfType<Captain>();
  ASSERT_EQ(out.size(), 1u);
  Captain* first = out[0];
  EXPECT_EQ(crowd->captain.get(), first);
  EXPECT_EQ(crowd->currentCaptainPopulation, 1);
  EXPECT_FLOAT_EQ(first->transform().position().y, 60.0f);
  // Send it almost to the end of its walk.
  const float endX = first->endPosition.x;
  // Sets it 15 units short of the end on the side it comes from: 185 for an end at 200, -185 for
  // one at -200. The z of 6 keeps to a tenth of y.
  first->transform().SetPosition({endX - 15 * (endX > 0 ? 1 : -1), 60, 6});
  bool wasGone = false;
  // 8 s cover the last steps, the wait of up to 4 s for the next captain and some of its walk.
  for (int f = 0; f < static_cast<int>(8 / kDt); ++f) {
    RunFrames(1, kDt);
    out = FindObjectsOfType<Captain>();
    ASSERT_LE(out.size(), 1u);
    // The count must drop in the frame the captain goes, or the spawner would think the deck still
    // taken.
    ASSERT_EQ(crowd->currentCaptainPopulation, static_cast<int>(out.size()));
    wasGone = wasGone || out.empty();
  }
  EXPECT_TRUE(wasGone);
  ASSERT_EQ(out.size(), 1u);
  // The list still holds the result of the loop's last frame, so this is the new captain. The
  // distance is taken without sign, as it may come from either end.
  const float x = out[0]->transform().position().x;
  Run(1.0);
  EXPECT_GT(std::abs(out[0]->transform().position().x - x), 5.0f) << "the next captain walks";
}

TEST_F(CrowdTest, TheShipLeavingTakesTheCaptainAndTheShipsDockerAlong) {
  StartGame();
  EventBus::Raise(GameEvent_ShipDocked());
  Run(4.5);
  ASSERT_TRUE(crowd->captain);
  ASSERT_TRUE(crowd->shipDocker);
  // Own references to the two figures, so the test can see these very objects go whatever the
  // controller does with its fields.
  ObjRef<Captain> captain = crowd->captain;
  ObjRef<ShipDocker> shipDocker = crowd->shipDocker;
  EventBus::Raise(GameEvent_ShipLeft());
  // The count is back to zero as soon as the event returns, while the figures themselves are
  // checked only after a frame.
  EXPECT_EQ(crowd->currentCaptainPopulation, 0);
  RunFrames(1, kDt);
  // The reference turns false because the object itself is gone; figures that finish their walk
  // are merely switched off in their pool.
  EXPECT_FALSE(captain);
  EXPECT_FALSE(shipDocker);
  Run(4.5);
  EXPECT_EQ(FindObjectsOfType<Captain>().size(), 1u) << "the pool makes a new captain";
  EXPECT_EQ(crowd->currentCaptainPopulation, 1);
}

// The margin is a share of the deck (0.15 of its 400 units here), not a fixed 100 units that
// a short deck could not hold twice.
TEST_F(CrowdTest, TheShipsDockerWalksInFromAnEndToItsShareOfTheDeckInside) {
  EventBus::Raise(GameEvent_ShipDocked());
  // No frame is run, so the event itself must have brought the docker out.
  ShipDocker* sd = crowd->shipDocker.get();
  ASSERT_NE(sd, nullptr);
  const float x = sd->transform().position().x;
  EXPECT_FLOAT_EQ(std::abs(x), 200.0f);
  EXPECT_FLOAT_EQ(sd->transform().position().y, 60.0f);
  // 0.15 * 400 is 60, so from an end at 200 it heads for 200 - 60 = 140, and from the other end
  // for -140.
  EXPECT_FLOAT_EQ(sd->endPosition.x, x > 0 ? 140.0f : -140.0f);
  // From the right end it walks left, and the sprite is mirrored to match.
  EXPECT_EQ(sd->GetComponent<SpriteRenderer>()->flipX, x > 0);
}

// Where the docker starts, and the spot it should choose for itself from there.
struct DeckCase {
  float startX;
  float targetX;
};

class ShipDockerTargetTest : public CrowdTest, public ::testing::WithParamInterface<DeckCase> {};

TEST_P(ShipDockerTargetTest, ItWalksToItsSpotInsideTheDeckAndStandsThere) {
  ShipDocker* sd = crowd->SpawnShipDocker();
  ASSERT_NE(sd, nullptr);
  sd->Initialize(crowd, {GetParam().startX, 60, 0}, crowd->shipBounds);
  EXPECT_FLOAT_EQ(sd->endPosition.x, GetParam().targetX);
  EXPECT_FLOAT_EQ(sd->endPosition.y, 50.0f);  // the deck's floor
  // The loop ends as soon as it gives directions; the 20 s only bound a walk that never arrives.
  for (int f = 0; f < static_cast<int>(20 / kDt) && sd->currentState() != ShipDockerStates::directions; ++f) {
    RunFrames(1, kDt);
  }
  ASSERT_EQ(sd->currentState(), ShipDockerStates::directions);
  RunFrames(1, kDt);
  // It stops once it is near its spot, not exactly on it, so 10 units of play are allowed.
  EXPECT_NEAR(sd->transform().position().x, GetParam().targetX, 10.0f);
  EXPECT_EQ(AnimationOf(*sd), "idle");
  // Wherever it stopped, it must stay there to the last digit.
  const float x = sd->transform().position().x;
  Run(5.0);
  EXPECT_FLOAT_EQ(sd->transform().position().x, x) << "stands giving directions";
}

// Starts at or beyond an end are brought in to 140 or -140, even 260, which lies outside the deck.
// A start at 30 is already between the margins and remains the target.
INSTANTIATE_TEST_SUITE_P(Starts, ShipDockerTargetTest,
                         ::testing::Values(DeckCase{260, 140}, DeckCase{200, 140}, DeckCase{-260, -140},
                                           DeckCase{30, 30}));

// On a deck as short as the game's (132 units, shorter than two fixed margins of 100) the
// wanders still go somewhere: the ends stay apart and a point between them is kept.
TEST_F(CrowdTest, OnAShortDeckTheShipsDockersWalksStillSpreadAlongIt) {
  ShipDocker* sd = crowd->SpawnShipDocker();
  ASSERT_NE(sd, nullptr);
  Bounds shortDeck;
  shortDeck.center = {0, 50, 0};
  // Extents are half sizes, so 66 makes a deck 132 units long. The margin is 0.15 * 132 = 19.8,
  // which leaves targets from -46.2 to 46.2.
  shortDeck.extents = {66, 1, 0};
  sd->Initialize(crowd, {-66, 50, 0}, shortDeck);
  EXPECT_NEAR(sd->endPosition.x, -66 + 0.15f * 132, 1e-4f);
  // A target at the very end is pulled in to 46.2, while the 10 below lies between the margins and
  // is kept as it is.
  sd->WalkTo({66, 50, 0});
  EXPECT_NEAR(sd->endPosition.x, 66 - 0.15f * 132, 1e-4f);
  sd->WalkTo({10, 50, 0});
  EXPECT_FLOAT_EQ(sd->endPosition.x, 10.0f);
}

class ShipDockerCheerTest : public CrowdTest, public ::testing::WithParamInterface<int> {};

// Two perfect landings, the second `GetParam()` frames after the first: one cheer, then back to
// the walk it was on, and never a cheer again by itself.
TEST_P(ShipDockerCheerTest, ASecondPerfectLandingNeverLeavesItCheeringForEver) {
  ShipDocker* sd = crowd->SpawnShipDocker();
  sd->Initialize(crowd, {200, 60, 0}, crowd->shipBounds);
  Run(1.0);
  // The landing has to catch it on its way, as the test then expects that same walk to be resumed.
  ASSERT_EQ(sd->currentState(), ShipDockerStates::walking);
  EventBus::Raise(GameEvent_PerfectLanding());
  RunFrames(GetParam(), kDt);
  EventBus::Raise(GameEvent_PerfectLanding());
  // The state to return to must still be the walk. If the second landing stored the cheer there,
  // the docker would go from cheer to cheer without end.
  EXPECT_EQ(sd->lastState, ShipDockerStates::walking);
  int cheers = 0;
  std::string before;
  for (int f = 0; f < static_cast<int>(15 / kDt); ++f) {
    RunFrames(1, kDt);
    const std::string a = AnimationOf(*sd);
    // Counts the starts of a cheer, not its frames: only a change from another animation adds one.
    if (a == "cheer" && before != "cheer") ++cheers;
    before = a;
  }
  EXPECT_EQ(cheers, 1);
  EXPECT_EQ(sd->currentState(), ShipDockerStates::directions);
  EXPECT_NEAR(sd->transform().position().x, 140.0f, 10.0f) << "the walk went on after the cheer";
}

// With 0 both landings come before any frame has run. With 10 the second follows a third of a
// second later, less than the 0.6 s the cheer clip lasts.
INSTANTIATE_TEST_SUITE_P(Gaps, ShipDockerCheerTest, ::testing::Values(0, 10));

}  // namespace
}  // namespace qs
