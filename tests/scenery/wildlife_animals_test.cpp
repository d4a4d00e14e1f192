// The wildlife on a hand-built harbour (a sky band, a whale band, a sea band, seagull and whale
// templates, a counted cry preset) with a weather preset made in code, on the headless clock
// with a seeded global generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fxso.h"
#include "effects/visual_fx.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "scenery/wildlife.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// Seconds per frame for all runs below, so 3000 frames are five minutes of game time. Measured
// times can be late by up to one such step.
constexpr double kDt = 0.1;
constexpr float kWhaleClip = 40.0f;  // long, so the spawner often finds a whale out

// Markers to count the animals by.
struct Seagull : Component {};
struct Whale : Component {};

// Notes the game time of every cry (each raise plays the preset's one visual once).
struct CryVisual : VisualFX {
  // Points at the current fixture's list, because the visual is built from a template and cannot
  // be handed one. It is null outside a test, and Play checks for that.
  static inline std::vector<float>* cries = nullptr;
  void Play() override {
    if (cries) cries->push_back(Time::time());
    VisualFX::Play();
  }
};

// One controller serves both animals. The gull states loop for as long as the flight lasts, while
// the whale states play once, since the end of the clip is what makes a whale dive.
AnimatorControllerRef AnimalController() {
  static AnimatorControllerRef controller = [] {
    auto c = std::make_shared<AnimatorController>();
    for (const char* s : {"seagull-idle", "seagull-fly", "seagull-flutter"}) {
      c->AddState(s, AnimationClip::Motion(s, 0.5f, true));
    }
    c->AddState("whale-swim", AnimationClip::Motion("whale-swim", kWhaleClip, false));
    c->AddState("whale-tailblow", AnimationClip::Motion("whale-tailblow", kWhaleClip, false));
    return AnimatorControllerRef(c);
  }();
  return controller;
}

// The marker type is the only difference between the gull and whale copies, and it lets
// FindObjectsOfType count each kind apart. The name is captured by value because the builder runs
// again for later copies.
template <class Marker>
Template AnimalTemplate(std::string name) {
  return Template(name, [name](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject(name, parent);
    o.AddComponent<SpriteRenderer>().sprite = Sprites::White();
    o.AddComponent<Animator>().SetController(AnimalController());
    o.AddComponent<Marker>();
    return o;
  });
}

// Takes a centre and a full size, not a half size: the whale band at y -25 with height 30 reaches
// from -40 to -10.
SceneObject& Band(const char* name, Transform* parent, glm::vec2 center, glm::vec2 size) {
  SceneObject& o = NewObject(name, parent);
  o.transform().SetPosition({center, 0});
  o.transform().SetLocalScale({size, 1});
  o.AddComponent<SpriteRenderer>().sprite = Sprites::White();
  return o;
}

// Sky band x [-300, 300], y [130, 170]; whale band x [-150, 150], y [-40, -10]; sea band
// y [-50, 0].
class WildlifeTest : public test::RuntimeTest {
 protected:
  WildlifeTest() {
    // A fixed seed makes each test's run repeat exactly. The long runs below depend on this, as
    // they expect random events to turn up within a set number of frames.
    Random::Seed(11);
    CryVisual::cries = &cries;
    status.weather = &weather;
    status.timetable = &timetable;
    status.SetRemainingGameTime(status.gameTime);
    cry.visualFX = {Template("cry", [](Transform* parent) -> SceneObject& {
      SceneObject& c = NewObject("cry", parent);
      c.AddComponent<CryVisual>().displayTime = 0.1f;
      return c;
    })};
    // One copy is enough: a cry shows for 0.1 seconds, and the next one comes at least half a
    // second later.
    cry.poolSize = 1;

    BuildScope scope(rt.scene());
    SceneObject& sky = NewObject("Sky");
    SceneObject& sea = NewObject("Sea");
    SceneObject& skyBand = Band("SkyBand", &sky.transform(), {0, 150}, {600, 40});
    SceneObject& whaleBand = Band("WhaleBand", &sea.transform(), {0, -25}, {300, 30});
    SceneObject& seaBand = Band("SeaBand", &sea.transform(), {0, -25}, {600, 50});
    SceneObject& host = NewObject("Wildlife");
    host.transform().SetPosition({0, 100, 0});
    wildlife = &host.AddComponent<Wildlife>();
    wildlife->cloudsBoundsSR = skyBand.GetComponent<SpriteRenderer>();
    wildlife->whalesBoundsSR = whaleBand.GetComponent<SpriteRenderer>();
    wildlife->wavesBoundsSR = seaBand.GetComponent<SpriteRenderer>();
    wildlife->seagullTemplate = AnimalTemplate<Seagull>("seagull");
    wildlife->whaleTemplate = AnimalTemplate<Whale>("whale");
    wildlife->seagullFX = &cry;
  }
  // The list dies with the fixture, so the static pointer must not outlive it.
  ~WildlifeTest() override { CryVisual::cries = nullptr; }

  // No weather component runs here, so the wind is written into the preset by hand, and before the
  // event, because that is when the wildlife decides whether animals show.
  void StartGame(WeatherSO::windSpeeds wind) {
    weather.windSpeed = wind;
    EventBus::Raise(GameEvent_GameInitialized(&status, nullptr));
  }

  WeatherSO weather;
  TimetableSO timetable;
  GameStatusSO status;
  FXSO cry;
  std::vector<float> cries;
  Wildlife* wildlife = nullptr;
};

TEST_F(WildlifeTest, TheBandsAreReadAndTheFlyingGuidesHidden) {
  EXPECT_FLOAT_EQ(wildlife->cloudsBounds.max().y, 170);
  EXPECT_FLOAT_EQ(wildlife->whalesBounds.min().y, -40);
  EXPECT_FLOAT_EQ(wildlife->wavesBounds.max().y, 0);
  EXPECT_FALSE(wildlife->cloudsBoundsSR->sceneObject().activeSelf());
  EXPECT_FALSE(wildlife->whalesBoundsSR->sceneObject().activeSelf());
  // The sea band's sprite stays visible, unlike the two others, which serve only as guides.
  EXPECT_TRUE(wildlife->wavesBoundsSR->sceneObject().activeSelf());
}

TEST_F(WildlifeTest, NothingHappensBeforeTheGameIsInitialised) {
  RunFrames(3000, kDt);
  EXPECT_TRUE(FindObjectsOfType<Seagull>().empty());
  EXPECT_TRUE(FindObjectsOfType<Whale>().empty());
  EXPECT_TRUE(cries.empty());
}

class StrongWindTest : public WildlifeTest, public ::testing::WithParamInterface<WeatherSO::windSpeeds> {};

TEST_P(StrongWindTest, NoAnimalShowsButTheCriesStillSound) {
  StartGame(GetParam());
  for (int f = 0; f < 10000; ++f) {
    // Looked at frame by frame, because an animal that came and left between two checks would
    // otherwise be missed.
    RunFrames(1, kDt);
    ASSERT_TRUE(FindObjectsOfType<Seagull>().empty()) << "frame " << f;
    ASSERT_TRUE(FindObjectsOfType<Whale>().empty()) << "frame " << f;
  }
  EXPECT_EQ(wildlife->seagullsInScene, 0);
  EXPECT_EQ(wildlife->whalesInScene, 0);
  // Proves that the wildlife was running at all. Without it, the test would also pass if the event
  // had started nothing.
  EXPECT_FALSE(cries.empty());
}

INSTANTIATE_TEST_SUITE_P(Winds, StrongWindTest,
                         ::testing::Values(WeatherSO::windSpeeds::strongWind, WeatherSO::windSpeeds::gale));

class LightWindTest : public WildlifeTest, public ::testing::WithParamInterface<WeatherSO::windSpeeds> {};

TEST_P(LightWindTest, NeverMoreThanThreeSeagullsAndOneWhaleAndTheCountsFollowThem) {
  StartGame(GetParam());
  size_t mostGulls = 0, mostWhales = 0;
  int whalesSeen = 0;
  size_t whalesBefore = 0;
  for (int f = 0; f < 6000; ++f) {
    RunFrames(1, kDt);
    const size_t gulls = FindObjectsOfType<Seagull>().size();
    const std::vector<Whale*> whales = FindObjectsOfType<Whale>();
    ASSERT_LE(gulls, 3u) << "frame " << f;
    ASSERT_LE(whales.size(), 1u) << "frame " << f;
    ASSERT_EQ(wildlife->seagullsInScene, static_cast<int>(gulls)) << "frame " << f;
    ASSERT_EQ(wildlife->whalesInScene, static_cast<int>(whales.size())) << "frame " << f;
    for (Whale* w : whales) {
      const glm::vec3 p = w->transform().position();
      ASSERT_NEAR(p.z, -0.1f * p.y, 1e-3f);
      // The whale's y lies between the band's bottom at -40 and 6.5 units under its top, at -16.5.
      // The small margins allow for float rounding.
      ASSERT_TRUE(p.y >= -40.0f - 1e-3f && p.y <= -10.0f - 6.5f + 1e-3f) << p.y;
    }
    mostGulls = std::max(mostGulls, gulls);
    mostWhales = std::max(mostWhales, whales.size());
    // A rise in the number of active whales is an arrival. As at most one is out at a time, a
    // second arrival means that the first has gone.
    if (whales.size() > whalesBefore) ++whalesSeen;
    whalesBefore = whales.size();
  }
  // The limits above would also hold for an empty sky, so the highest counts must be reached as
  // well.
  EXPECT_EQ(mostGulls, 3u);
  EXPECT_EQ(mostWhales, 1u);
  EXPECT_GE(whalesSeen, 2) << "a whale dives at the end of its clip and another comes";
}

INSTANTIATE_TEST_SUITE_P(Winds, LightWindTest,
                         ::testing::Values(WeatherSO::windSpeeds::calm, WeatherSO::windSpeeds::liwhgtWind));

// Whether animals show is decided at every weather roll: an expert shift change that rolls a
// gale sends them away (those out finish their way, no new ones come), one that rolls light
// wind again brings them back. Counted by the animals that appear, frame by frame.
TEST_F(WildlifeTest, EachWeatherRollDecidesWhetherAnimalsShow) {
  // Counts arrivals by comparing the animals out on each frame with those of the frame before.
  // Animals already out at the call are put into the list first, so those merely finishing their
  // way are not counted. A pooled object that left and comes back counts again.
  auto newcomers = [this](int frames) {
    int appeared = 0;
    std::vector<Component*> seen;
    for (Seagull* g : FindObjectsOfType<Seagull>()) seen.push_back(g);
    for (Whale* w : FindObjectsOfType<Whale>()) seen.push_back(w);
    for (int f = 0; f < frames; ++f) {
      RunFrames(1, kDt);
      std::vector<Component*> now;
      for (Seagull* g : FindObjectsOfType<Seagull>()) now.push_back(g);
      for (Whale* w : FindObjectsOfType<Whale>()) now.push_back(w);
      for (Component* c : now) appeared += std::find(seen.begin(), seen.end(), c) == seen.end() ? 1 : 0;
      seen = now;
    }
    return appeared;
  };
  const GameEvent_ExpertModeShiftChange change;

  StartGame(WeatherSO::windSpeeds::calm);
  EXPECT_GT(newcomers(3000), 0) << "a calm shift has animals";

  weather.windSpeed = WeatherSO::windSpeeds::gale;
  EventBus::Raise(change);
  // Ten minutes: long enough for every animal still out when the gale came to leave, which the
  // empty checks below need.
  EXPECT_EQ(newcomers(6000), 0) << "the gale's shift has none";
  EXPECT_TRUE(FindObjectsOfType<Seagull>().empty());
  EXPECT_TRUE(FindObjectsOfType<Whale>().empty());
  EXPECT_EQ(wildlife->seagullsInScene, 0);
  EXPECT_EQ(wildlife->whalesInScene, 0);

  weather.windSpeed = WeatherSO::windSpeeds::liwhgtWind;
  EventBus::Raise(change);
  EXPECT_GT(newcomers(3000), 0) << "light wind brings them back";
  EventBus::Raise(change);  // the same light wind again: still one spawner of each kind
  size_t mostGulls = 0;
  for (int f = 0; f < 3000; ++f) {
    RunFrames(1, kDt);
    mostGulls = std::max(mostGulls, FindObjectsOfType<Seagull>().size());
    ASSERT_LE(FindObjectsOfType<Whale>().size(), 1u);
  }
  EXPECT_LE(mostGulls, 3u);
}

// A game that starts in a gale gets its animals once a later roll calms the wind.
TEST_F(WildlifeTest, AGaleAtTheStartNoLongerKeepsTheAnimalsAwayForTheWholeGame) {
  StartGame(WeatherSO::windSpeeds::gale);
  RunFrames(3000, kDt);
  EXPECT_TRUE(FindObjectsOfType<Seagull>().empty());
  weather.windSpeed = WeatherSO::windSpeeds::calm;
  const GameEvent_ExpertModeShiftChange change;
  EventBus::Raise(change);
  // The run stops at the first gull. The five minutes are only the limit for a spawner that never
  // starts again.
  bool gull = false;
  for (int f = 0; f < 3000 && !gull; ++f) {
    RunFrames(1, kDt);
    gull = !FindObjectsOfType<Seagull>().empty();
  }
  EXPECT_TRUE(gull);
}

struct Flight {
  // In the units of the wildlife's own speed value, before wind and frame time are multiplied in.
  float speed;  // seagullSpeed, recovered from one frame's move
  bool withTheWind;
  std::string animation;
};

class SeagullFlightTest : public WildlifeTest, public ::testing::WithParamInterface<int> {};

// Flies single gulls one after another and reads each one's speed off its first frame's move.
TEST_P(SeagullFlightTest, TheSpeedFollowsTheWindAndPicksTheAnimation) {
  weather.windDirection = GetParam();
  weather.windSpeed = WeatherSO::windSpeeds::gentleModerate;
  // The status is set without raising the event, so no spawner runs and the only gull out is the
  // one this test starts.
  wildlife->gameStatus = &status;
  const float w = weather.normalizedWindSpeed();
  std::vector<Flight> flights;
  for (int i = 0; i < 60; ++i) {
    wildlife->StartRoutine(wildlife->ShowSeagull());
    ++wildlife->seagullsInScene;  // as the spawner counts it
    // Available right after the routine is started, with no frame in between. Index 0 is
    // unambiguous because the loop removes each gull before starting the next.
    Seagull* gull = FindObjectsOfType<Seagull>().at(0);
    RunFrames(1, kDt);
    const glm::vec3 a = gull->transform().position();
    RunFrames(1, kDt);
    const glm::vec3 b = gull->transform().position();
    const float step = glm::distance(a, b);
    const float dx = b.x - a.x;
    // Turns the formula step = speed x wind x frame time x 10 around. With gentleModerate the wind
    // is 0.5 and the divisor 0.5, so a move of 3 units in one frame means a speed of 6.
    flights.push_back({step / (w * static_cast<float>(kDt) * 10.0f), (dx > 0) == (GetParam() > 0),
                       gull->GetComponent<Animator>()->GetCurrentAnimatorStateInfo().name});
    EXPECT_EQ(gull->GetComponent<SpriteRenderer>()->flipX, dx > 0) << "mirrored when flying rightwards";
    Destroy(&gull->sceneObject());
    RunFrames(2, kDt);  // destroyed at the end of the first; the routine sees it the next
    // The routine must count the gull out even when it was destroyed instead of reaching the far
    // side, or the counter would grow with each round.
    ASSERT_EQ(wildlife->seagullsInScene, 0);
  }
  int idle = 0, against = 0, with = 0;
  for (const Flight& f : flights) {
    if (f.withTheWind) {
      ++with;
      EXPECT_GE(f.speed, 5.5f - 1e-3f);
      EXPECT_LE(f.speed, 7.5f + 1e-3f);
    } else {
      ++against;
      EXPECT_GE(f.speed, 2.5f - 1e-3f);
      EXPECT_LE(f.speed, 4.5f + 1e-3f);
    }
    // Both limits are strict, so a speed of exactly 6 or 3 still flies normally. Speeds with the
    // wind run from 5.5 to 7.5 and give fly or flutter; those against it run from 2.5 to 4.5 and
    // give idle or fly.
    const char* expected = f.speed > 6.0f ? "seagull-flutter" : f.speed < 3.0f ? "seagull-idle" : "seagull-fly";
    EXPECT_EQ(f.animation, expected) << "speed " << f.speed;
    if (f.animation == "seagull-idle") ++idle;
  }
  // Sixty flights must include both directions, or one of the two branches above was never
  // checked.
  EXPECT_GT(with, 0);
  EXPECT_GT(against, 0);
  EXPECT_GT(idle, 0) << "some gulls against the wind are slow enough to glide";
}

INSTANTIATE_TEST_SUITE_P(WindDirections, SeagullFlightTest, ::testing::Values(1, -1));

TEST_F(WildlifeTest, ASeagullCrossesTheSkyBandAndGoesBackToItsPool) {
  StartGame(WeatherSO::windSpeeds::freshWind);
  Seagull* gull = nullptr;
  for (int f = 0; f < 600 && !gull; ++f) {
    RunFrames(1, kDt);
    if (!FindObjectsOfType<Seagull>().empty()) gull = FindObjectsOfType<Seagull>()[0];
  }
  ASSERT_NE(gull, nullptr);
  // Read after the gull's first frame, so it may already be a little inside the edge at 300; the
  // margin of 6 allows for that.
  const float startX = gull->transform().position().x;
  EXPECT_NEAR(std::abs(startX), 300.0f, 6.0f) << "enters at a corner of the band (one frame's flight)";
  for (int f = 0; f < 2000 && gull->sceneObject().activeSelf(); ++f) {
    RunFrames(1, kDt);
    // The gull may be put away during this very frame, and its height is checked only while it is
    // still out.
    if (!gull->sceneObject().activeSelf()) break;
    const glm::vec3 p = gull->transform().position();
    ASSERT_GE(p.y, 130.0f - 1e-3f);
    ASSERT_LE(p.y, 170.0f + 1e-3f);
  }
  EXPECT_FALSE(gull->sceneObject().activeSelf());
  // The gull is pooled and not destroyed, so its last position can still be read. The band is 600
  // wide, and 15 units are left for the frames at either end.
  EXPECT_GT(std::abs(gull->transform().position().x - startX), 585.0f) << "it flew the whole width";
}

TEST_F(WildlifeTest, EachCryBurstRaisesTheCryTwice) {
  StartGame(WeatherSO::windSpeeds::calm);
  RunFrames(12000, kDt);
  ASSERT_GE(cries.size(), 4u);
  // The pairing below goes by even and odd index, so one missing or extra cry would shift every
  // later burst. A run ending between two cries would also give an odd count, and the fixed seed
  // settles where it ends.
  ASSERT_EQ(cries.size() % 2, 0u) << "cries come in pairs";
  for (size_t i = 0; i + 1 < cries.size(); i += 2) {
    const float gap = cries[i + 1] - cries[i];
    EXPECT_GE(gap, 0.5f - 1e-3f) << "burst " << i / 2;
    // A wait can end only on a frame, so the longest wait of 1 second may be seen one frame late.
    // The lower limit needs no such allowance, since no wait ends early.
    EXPECT_LE(gap, 1.0f + kDt + 1e-3f) << "burst " << i / 2;
    // The last burst has no successor to measure against.
    if (i + 2 < cries.size()) {
      // The burst's last wait and a frame pass before the next burst can start.
      EXPECT_GE(cries[i + 2] - cries[i + 1], 0.5f + kDt - 1e-3f) << "burst " << i / 2;
    }
  }
}

}  // namespace
}  // namespace qs
