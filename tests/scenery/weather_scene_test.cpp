// The weather on a small hand-made harbour (three banded holders, cloud / wave / fog
// templates, three rain systems) on the headless clock with a seeded generator: the roll and
// its order of draws, the rain set-up, the spawn caps per cover and wind, clouds fading in,
// daylight tints, lightning, fog, and the trace line of every roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fxso.h"
#include "effects/visual_fx.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/loop/random.h"
#include "platform/loop/trace.h"
#include "platform/render/animator.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "scenery/weather.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using Cover = WeatherSO::cloudCoverages;
using Wind = WeatherSO::windSpeeds;

// Bands (world units): clouds high, fog in the middle, waves low; all span x = 0.
constexpr glm::vec3 kCloudCenter{0, 150, 0};
// Centre plus and minus half the size: clouds fill y 120 to 180, fog 40 to 80 and waves -40 to
// -20, so the three bands never overlap. Later tests restate 120, 140, 160 and 60 as literals, so
// a change here has to be carried over to them.
constexpr glm::vec2 kCloudSize{200, 60};
constexpr glm::vec3 kFogCenter{0, 60, 0};
constexpr glm::vec2 kFogSize{200, 40};
constexpr glm::vec3 kWaveCenter{0, -30, 0};
constexpr glm::vec2 kWaveSize{200, 20};

// The blue is a little stronger than the red and green on purpose for the checks: with three equal
// parts, the daylight tint and the grey overcast tint would be the same colour and could not be
// told apart.
constexpr Color kDawnLight{0.6f, 0.6f, 0.7f, 1};

// The weights add up to 1, so white stays 1 and a grey keeps its value. For the dawn light this
// gives 0.1794 + 0.3522 + 0.0798 = 0.6114, which is the overcast tint the later tests expect.
float Grey(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Counts the thunder effect's raises.
struct ThunderFX : VisualFX {
  // Static because the copies are built by the template inside the effect's pool and the tests
  // hold no pointer to them. It outlives a test, so the fixture's constructor sets it back to
  // zero.
  static inline int plays = 0;
  void Play() override {
    ++plays;
    VisualFX::Play();
  }
};

// Built once on the first call and shared by every wave copy. The clip does not loop, so each wave
// has a defined end after 2 seconds.
AnimatorControllerRef WaveController() {
  static AnimatorControllerRef controller = [] {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("swell", AnimationClip::Motion("swell", 2.0f, /*loop=*/false));
    return AnimatorControllerRef(c);
  }();
  return controller;
}

// The builder runs later, once per copy, so it captures the name by value. The name is also data
// for the tests: its prefix selects the copies in Live, and its last digit is the template's index
// in the caps test.
Template SpriteTemplate(const std::string& name, bool animated) {
  return Template(name, [name, animated](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject(name, parent);
    o.AddComponent<SpriteRenderer>().sprite = Sprites::Solid(Color::white);
    if (animated) o.AddComponent<Animator>().SetController(WaveController());
    return o;
  });
}

// Builds the scene but leaves weather->gameStatus unset. A test either raises the game-initialised
// event through StartGame, or sets gameStatus itself and calls one step of the component directly.
class WeatherTest : public test::RuntimeTest {
 protected:
  WeatherTest() {
    ThunderFX::plays = 0;
    timetable.lightColor = Gradient::Between(kDawnLight, Color(0.9f, 0.5f, 0.3f));
    timetable.oceanTint = Gradient::Between(Color(0.1f, 0.3f, 0.6f), Color(0.2f, 0.2f, 0.4f));
    status.gameTime = 120;
    // Remaining time equal to the full game time puts the clock at the very start, where the tests
    // expect the light gradient to give its first colour, kDawnLight.
    status.SetRemainingGameTime(120);
    status.timetable = &timetable;
    status.weather = &preset;
    thunder.visualFX = {Template("flash", [](Transform* parent) -> SceneObject& {
      SceneObject& o = NewObject("flash", parent);
      o.AddComponent<ThunderFX>().displayTime = 0.1f;
      return o;
    })};
    thunder.poolSize = 1;

    // All fields are filled in while this scope is open. The bounds test reads what the component
    // made of them right after construction, with no frame run in between.
    BuildScope scope(rt.scene());
    SceneObject& root = NewObject("Weather");
    weather = &root.AddComponent<Weather>();
    weather->cloudsHolder = &Holder("Clouds", kCloudCenter, kCloudSize);
    weather->wavesHolder = &Holder("Waves", kWaveCenter, kWaveSize);
    weather->fogHolder = &Holder("Fog", kFogCenter, kFogSize);
    weather->rainPS = rain = &RainSystem("Rain");
    weather->rainDropsPS = drops = &RainSystem("Drops");
    weather->tailedRainDropsPS = tailed = &RainSystem("TailedDrops");
    weather->cloudTemplate = {SpriteTemplate("cloud0", false), SpriteTemplate("cloud1", false),
                              SpriteTemplate("cloud2", false)};
    weather->waveTemplate = {SpriteTemplate("wave0", true), SpriteTemplate("wave1", true)};
    weather->fogTemplate = {SpriteTemplate("fog0", false)};
    weather->thunder = &thunder;
  }

  // The holder stays at the origin, so the child's local position is also its world position. The
  // band is a sprite scaled to the wanted size, which makes the sprite's own bounds the band, flat
  // in z.
  static Transform& Holder(const char* name, glm::vec3 center, glm::vec2 size) {
    SceneObject& holder = NewObject(name);
    SceneObject& band = NewObject("Bounds", &holder.transform());
    band.AddComponent<SpriteRenderer>().sprite = Sprites::White();
    band.transform().SetLocalPosition(center);
    band.transform().SetLocalScale({size.x, size.y, 1});
    return holder.transform();
  }

  // Automatic play is switched off so that a system found emitting in a test must have been
  // started by the weather and not by the scene coming up.
  static ParticleSystem& RainSystem(const char* name) {
    auto& ps = NewObject(name).AddComponent<ParticleSystem>();
    ps.main().playOnAwake = false;
    ps.main().startLifetime = 1.0f;
    return ps;
  }

  // The first seed whose roll of a preset with this cover satisfies `want` (found with the
  // component's own roll on a scratch preset, so the test does not restate it).
  uint32_t SeedWhere(Cover cover, const std::function<bool(const WeatherSO&)>& want) {
    // The trial rolls write into this scratch preset instead of the one the test uses. Both
    // scratch objects live only in this function, which is why the component's own status pointer
    // has to be put back before returning.
    WeatherSO scratch;
    scratch.cloudCoverage = cover;
    GameStatusSO scratchStatus;
    scratchStatus.weather = &scratch;
    scratchStatus.timetable = &timetable;
    GameStatusSO* saved = weather->gameStatus;
    ObjRef<AudioSource> savedSound = weather->rainSound;
    weather->gameStatus = &scratchStatus;
    // With no sound attached, thousands of trial rolls cannot start or stop the test's audio
    // source.
    weather->rainSound = nullptr;
    uint32_t found = 0;
    // Seed 0 is never tried because 0 means "nothing found". In that case the expectation below
    // fails without ending the test, and 0 is returned.
    for (uint32_t seed = 1; seed < 20000 && !found; ++seed) {
      Random::Seed(seed);
      weather->InitializeCurrentWeather();
      if (want(scratch)) found = seed;
    }
    weather->gameStatus = saved;
    weather->rainSound = savedSound;
    EXPECT_NE(found, 0u) << "no seed gives the wanted roll";
    return found;
  }

  // The cover is set first because the roll reads it, and the generator is seeded right before the
  // event so that the roll gets the seed's first draws. A seed from SeedWhere holds only for the
  // cover it was searched with, since heavy cover takes one draw more.
  void StartGame(Cover cover, uint32_t seed) {
    preset.cloudCoverage = cover;
    Random::Seed(seed);
    const GameEvent_GameInitialized e(&status, nullptr);
    EventBus::Raise(e);
  }

  // Active spawned copies under a holder whose name starts with `prefix`.
  static std::vector<SceneObject*> Live(const ObjRef<Transform>& holder, const std::string& prefix) {
    std::vector<SceneObject*> out;
    for (Transform* child : holder->children()) {
      SceneObject& o = child->sceneObject();
      // Searching backwards from position 0 can match only at the start of the name, so this is a
      // "starts with" test. It passes over the Bounds child, and copies that have been switched
      // off are left out as well.
      if (o.activeSelf() && o.name().rfind(prefix, 0) == 0) out.push_back(&o);
    }
    return out;
  }
  std::vector<SceneObject*> Clouds() const { return Live(weather->cloudsHolder, "cloud"); }
  std::vector<SceneObject*> Waves() const { return Live(weather->wavesHolder, "wave"); }
  std::vector<SceneObject*> Fogs() const { return Live(weather->fogHolder, "fog"); }
  static SpriteRenderer& SpriteOf(SceneObject* o) { return *o->GetComponent<SpriteRenderer>(); }

  // The status points at this preset and each roll writes its result into it, so the tests read
  // the outcome here. A second roll overwrites the first, so a test that needs both has to copy
  // it.
  WeatherSO preset;
  TimetableSO timetable;
  GameStatusSO status;
  FXSO thunder;
  // Not owned: the component and the three rain systems belong to the scene, and these pointers
  // only save the tests from looking them up.
  Weather* weather = nullptr;
  ParticleSystem* rain = nullptr;
  ParticleSystem* drops = nullptr;
  ParticleSystem* tailed = nullptr;
};

// ---- the roll ----

TEST_F(WeatherTest, BoundsComeFromTheHoldersBoundsChildrenWhichAreHidden) {
  EXPECT_EQ(weather->cloudsBounds.min(), glm::vec3(-100, 120, 0));
  EXPECT_EQ(weather->cloudsBounds.max(), glm::vec3(100, 180, 0));
  EXPECT_EQ(weather->wavesBounds.center, kWaveCenter);
  EXPECT_EQ(weather->fogBounds.size(), glm::vec3(200, 40, 0));
  // The bands are guides for the layout and must not be drawn. Find still has to reach them once
  // they are inactive, or the result could not be dereferenced here.
  for (const ObjRef<Transform>& h : {weather->cloudsHolder, weather->wavesHolder, weather->fogHolder}) {
    EXPECT_FALSE(h->Find("Bounds")->sceneObject().activeSelf());
  }
}

// The draws decide seeded runs: direction, wind, the rain draw only under heavy cover, the
// lightning draw always, the fog draw only in calm or light wind, and nothing more.
TEST_F(WeatherTest, RollMakesItsDrawsInOrderAndOnlyWhereDue) {
  // No event is raised in this test, so the status the roll works on is set by hand.
  weather->gameStatus = &status;
  for (Cover cover : {Cover::clear, Cover::scattered, Cover::broken, Cover::overcast}) {
    preset.cloudCoverage = cover;
    const bool heavy = preset.normalizedCloudCoverage() > 0.7f;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
      // First the expected draws are made by hand from the seed, then the same seed is set again
      // and the component rolls. The order of these lines is therefore the order under test.
      Random::Seed(seed);
      const float direction = Random::value();
      const int wind = Random::Range(0, 6);
      // The -1 only fills the variable under light cover. The check below tests heavy first and
      // then never compares it.
      const float rainDraw = heavy ? Random::value() : -1;
      Random::value();                // lightning
      if (wind < 2) Random::value();  // fog
      // One more raw number serves as a marker for the generator's position. If the roll draws
      // once too often or too seldom, its own next number differs, even when every rolled field
      // happens to be right.
      const uint32_t next = Random::NextUInt();

      Random::Seed(seed);
      weather->InitializeCurrentWeather();
      SCOPED_TRACE(testing::Message() << "cover " << static_cast<int>(cover) << " seed " << seed);
      EXPECT_EQ(preset.windDirection, direction < 0.5f ? -1 : 1);
      EXPECT_EQ(static_cast<int>(preset.windSpeed), wind);
      EXPECT_EQ(preset.raining, heavy && rainDraw > 0.8f);
      EXPECT_EQ(Random::NextUInt(), next) << "the roll made a different number of draws";
    }
  }
}

// One row per cover. The fog chance falls by 0.025 with each step of cover, from 0.225 under a
// clear sky to 0.15 under an overcast one.
struct RollCase {
  Cover cover;
  bool canRain;
  float fogChance;  // in calm or light wind
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the
// parameter in failure messages. Without it the struct would be printed as raw bytes.
void PrintTo(const RollCase& c, std::ostream* os) { *os << "cover " << static_cast<int>(c.cover); }

class WeatherRollTest : public WeatherTest, public testing::WithParamInterface<RollCase> {};

// The seeds are the fixed numbers 1 to 3000, so the measured shares are the same on every run. A
// failure means that the rule or the order of draws has changed, not bad luck.
TEST_P(WeatherRollTest, RolledFieldsKeepTheirRulesOverManySeeds) {
  const RollCase c = GetParam();
  preset.cloudCoverage = c.cover;
  weather->gameStatus = &status;
  const float C = preset.normalizedCloudCoverage();
  int rains = 0, lightnings = 0, stillAir = 0, fogs = 0;
  const int kSeeds = 3000;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    Random::Seed(seed);
    weather->InitializeCurrentWeather();
    const float W = preset.normalizedWindSpeed();
    EXPECT_TRUE(preset.windDirection == -1 || preset.windDirection == 1);
    // Checked on dry rolls too: the weight is filled in whether or not it rains, and does not
    // depend on the rain draw.
    EXPECT_FLOAT_EQ(preset.rainWeight, C * C * W);
    if (preset.raining) ++rains;
    if (preset.lightings) {
      ++lightnings;
      EXPECT_TRUE(preset.raining && c.cover == Cover::overcast) << "lightning without an overcast rain";
    }
    if (static_cast<int>(preset.windSpeed) < 2) {
      ++stillAir;
      if (preset.fog) ++fogs;
    } else {
      EXPECT_FALSE(preset.fog) << "fog at wind speed " << static_cast<int>(preset.windSpeed);
    }
    if (preset.fog) {
      // Because the coverage stays below 0.5, the bank cap of floor(20 x coverage) that the fog
      // test expects can never be above 9.
      EXPECT_GT(preset.normalizedFogCoverage, 0.0f);
      EXPECT_LT(preset.normalizedFogCoverage, 0.5f);
    } else {
      EXPECT_EQ(preset.normalizedFogCoverage, 0.0f);
    }
  }
  if (c.canRain) {
    // For 3000 rolls at a chance of 0.2 the standard deviation of the share is about 0.007, so
    // 0.03 leaves roughly four of them.
    EXPECT_NEAR(rains / static_cast<double>(kSeeds), 0.2, 0.03);
  } else {
    EXPECT_EQ(rains, 0);
  }
  if (c.cover != Cover::overcast) {
    EXPECT_EQ(lightnings, 0);
  }
  // Divided by the rolls with wind 0 or 1 and not by all rolls, because fog is possible only
  // there. That is about a third of the seeds, hence the wider margin than for rain.
  EXPECT_NEAR(fogs / static_cast<double>(stillAir), c.fogChance, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Covers, WeatherRollTest,
                         testing::Values(RollCase{Cover::clear, false, 0.225f}, RollCase{Cover::scattered, false, 0.2f},
                                         RollCase{Cover::broken, true, 0.175f},
                                         RollCase{Cover::overcast, true, 0.15f}));

TEST_F(WeatherTest, EveryRollIsTracedWithAllFieldsOfThePreset) {
  const std::string path = ::testing::TempDir() + "weather_trace.jsonl";
  // The search comes before the trace is opened. Each trial roll would otherwise write its own
  // line, and the count of exactly two rolls below would fail.
  const uint32_t seed = SeedWhere(Cover::overcast, [](const WeatherSO& w) { return w.raining; });
  ASSERT_TRUE(Trace::Open(path));
  // Three frames before the first roll and two between the rolls give the frame stamps 3 and 5, so
  // a stamp stuck at zero or at the first roll would be noticed.
  RunFrames(3);
  StartGame(Cover::overcast, seed);
  // A copy, because the shift change rolls again into the same preset. The first line is compared
  // with this copy and the second with the live preset.
  const WeatherSO first = preset;
  RunFrames(2);
  const GameEvent_ExpertModeShiftChange change;
  EventBus::Raise(change);
  // Closed before reading so that both lines are complete in the file.
  Trace::Close();

  std::ifstream in(path);
  std::vector<nlohmann::json> rolls;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    // Each line is a JSON object of its own. Lines without a weather entry come from other parts
    // of the runtime and are skipped.
    if (j.contains("weather")) rolls.push_back(j);
  }
  ASSERT_EQ(rolls.size(), 2u);
  const nlohmann::json& w = rolls[0]["weather"];
  EXPECT_EQ(rolls[0]["frame"], 3);
  EXPECT_TRUE(rolls[0].contains("t"));
  EXPECT_EQ(w["cloudCoverage"], 3);
  EXPECT_EQ(w["windSpeed"], static_cast<int>(first.windSpeed));
  EXPECT_EQ(w["windDirection"], first.windDirection);
  EXPECT_EQ(w["raining"], true);
  EXPECT_EQ(w["lightings"], first.lightings);
  EXPECT_FLOAT_EQ(w["rainWeight"].get<float>(), first.rainWeight);
  EXPECT_EQ(w["fog"], first.fog);
  EXPECT_FLOAT_EQ(w["normalizedFogCoverage"].get<float>(), first.normalizedFogCoverage);
  EXPECT_EQ(rolls[1]["frame"], 5);
  EXPECT_EQ(rolls[1]["weather"]["windSpeed"], static_cast<int>(preset.windSpeed));
}

// ---- rain ----

struct RainCase {
  // Expected values per roll, with W the normalised wind from 1/6 for calm to 1 for gale. The
  // rotation shows why the rounding rule matters: 15 W is 2.5 for calm, 7.5 for gentleModerate and
  // 12.5 for strongWind, which round half to even as 2, 8 and 12. Rounding halves up would give 3
  // and 13, cutting them off would give 7.
  Cover cover;
  Wind wind;
  int direction;
  float rate;         // main rain
  float rotationDeg;  // -d x round-half-even(15 W)
  float velocityX;    // 100 W d
};

void PrintTo(const RainCase& c, std::ostream* os) {
  *os << "cover " << static_cast<int>(c.cover) << ", wind " << static_cast<int>(c.wind) << ", d " << c.direction;
}

class WeatherRainTest : public WeatherTest, public testing::WithParamInterface<RainCase> {};

// The preset is filled in by hand and only InitializeRain is called. A full roll would overwrite
// the chosen wind and direction with drawn ones.
TEST_P(WeatherRainTest, RainSystemsFollowCoverAndWind) {
  const RainCase c = GetParam();
  preset.cloudCoverage = c.cover;
  preset.windSpeed = c.wind;
  preset.windDirection = c.direction;
  preset.raining = true;
  const float C = preset.normalizedCloudCoverage();
  preset.rainWeight = C * C * preset.normalizedWindSpeed();
  weather->gameStatus = &status;
  weather->InitializeRain();

  EXPECT_EQ(rain->emission().rateOverTime.constant(), c.rate);
  // The table holds degrees, while the particle system keeps its rotation in radians. The factor
  // is pi / 180.
  EXPECT_NEAR(rain->main().startRotation.constant(), c.rotationDeg * 0.017453292f, 1e-6f);
  EXPECT_FLOAT_EQ(rain->velocityOverLifetime().x.constant(), c.velocityX);
  // The tint routine runs at once: daylight lightened three quarters of the way to white.
  const Color tint = Color::Lerp(kDawnLight, Color::white, 0.75f);
  // Worked through, the dawn light's 0.6 becomes 0.9 and its 0.7 becomes 0.925.
  EXPECT_EQ(rain->main().startColor.color(), tint);
  EXPECT_TRUE(drops->main().prewarm);
  for (ParticleSystem* ps : {rain, drops, tailed}) {
    EXPECT_TRUE(ps->emission().enabled);
    EXPECT_TRUE(ps->isEmitting());
  }
  // Only the range is checked here, since the rate follows the rain weight. The upper end is
  // pinned exactly by the test of the heaviest rain below.
  const float dropsRate = drops->emission().rateOverTime.constant();
  EXPECT_GE(dropsRate, 5.0f);
  EXPECT_LE(dropsRate, 20.0f);
  EXPECT_EQ(tailed->main().startSpeed.mode, MinMaxMode::TwoConstants);
  EXPECT_EQ(tailed->noise().strength.mode, MinMaxMode::TwoConstants);
}

// The two broken rows differ in wind but share the rate 56, and the three overcast rows share 100:
// the main rate follows the cover alone, while wind and direction go into rotation and velocity.
INSTANTIATE_TEST_SUITE_P(Rolls, WeatherRainTest,
                         testing::Values(RainCase{Cover::broken, Wind::calm, 1, 56, -2, 100.0f / 6},
                                         RainCase{Cover::broken, Wind::gale, -1, 56, 15, -100},
                                         RainCase{Cover::overcast, Wind::gentleModerate, -1, 100, 8, -50},
                                         RainCase{Cover::overcast, Wind::strongWind, 1, 100, -12, 500.0f / 6},
                                         RainCase{Cover::overcast, Wind::liwhgtWind, 1, 100, -5, 100.0f / 3}));

TEST_F(WeatherTest, HeaviestRainDrivesTheDropsToTheirTopValues) {
  preset.cloudCoverage = Cover::overcast;
  preset.windSpeed = Wind::gale;
  preset.raining = true;
  // Overcast with a gale gives the largest weight a roll can reach, so every value driven by the
  // weight must stand exactly at the top of its range.
  preset.rainWeight = 1;
  weather->gameStatus = &status;
  weather->InitializeRain();
  EXPECT_EQ(drops->emission().rateOverTime.constant(), 20.0f);
  EXPECT_EQ(tailed->emission().rateOverTime.constant(), 8.0f);
  EXPECT_EQ(tailed->main().startSpeed.constantMin, 100.0f);
  EXPECT_EQ(tailed->main().startSpeed.constantMax, 200.0f);
  EXPECT_EQ(tailed->noise().strength.constantMin, 5.0f);
  EXPECT_EQ(tailed->noise().strength.constantMax, 50.0f);
}

TEST_F(WeatherTest, DryRollStopsAllThreeRainSystems) {
  preset.cloudCoverage = Cover::overcast;
  preset.raining = true;
  weather->gameStatus = &status;
  weather->InitializeRain();
  // Some frames of real rain first, so that the check below proves there was something to stop.
  // Drops already in the air are not checked afterwards, only that no system emits new ones.
  RunFrames(10);
  ASSERT_GT(rain->particleCount(), 0);
  preset.raining = false;
  weather->InitializeRain();
  for (ParticleSystem* ps : {rain, drops, tailed}) {
    EXPECT_FALSE(ps->emission().enabled);
    EXPECT_FALSE(ps->isEmitting());
  }
}

TEST_F(WeatherTest, RainSoundPlaysWithARainyRollAndStopsWithADryOne) {
  rt.AddSystem<AudioSystem>(true);
  auto& sound = NewObject("RainSound").AddComponent<AudioSource>();
  // One second of mono sound at 44100 samples per second. It loops, so a sound that has stopped
  // was stopped by the weather and did not simply run out.
  sound.clip = AudioClip::FromSamples("rain", std::vector<int16_t>(44100, 100), 1, 44100);
  sound.loop = true;
  weather->rainSound = &sound;
  const uint32_t wet = SeedWhere(Cover::overcast, [](const WeatherSO& w) { return w.raining; });
  const uint32_t dry = SeedWhere(Cover::overcast, [](const WeatherSO& w) { return !w.raining; });

  StartGame(Cover::overcast, wet);
  RunFrames(1);
  EXPECT_TRUE(sound.isPlaying());
  // The weight lies between 0 and 1, so the volume runs from 0.1 to 0.3. An overcast gale would
  // give 0.1 + 0.2 x 1 = 0.3.
  EXPECT_FLOAT_EQ(sound.volume, 0.1f + 0.2f * preset.rainWeight);

  // Seeded directly before the event, because the shift change rolls at once from the global
  // generator. The preset is still overcast, the cover this seed was searched for.
  Random::Seed(dry);
  const GameEvent_ExpertModeShiftChange change;
  EventBus::Raise(change);
  RunFrames(1);
  EXPECT_FALSE(preset.raining);
  EXPECT_FALSE(sound.isPlaying());
}

// ---- spawning ----

struct CapCase {
  // The three cloud caps belong to the depth layers from the top third of the band down to the
  // lowest, the same order as cloudsInScene.
  const char* name;
  Cover cover;
  Wind wind;
  std::array<int, 3> cloudCaps;
  int maxWaves;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class WeatherCapsTest : public WeatherTest, public testing::WithParamInterface<CapCase> {};

// Two minutes of game time: the live counts never pass the caps, the bookkeeping matches
// the copies actually shown, and only the templates the cover and the wind allow are used.
TEST_P(WeatherCapsTest, LiveCountsStayWithinTheCapsOfCoverAndWind) {
  const CapCase c = GetParam();
  const uint32_t seed = SeedWhere(c.cover, [&](const WeatherSO& w) { return w.windSpeed == c.wind; });
  StartGame(c.cover, seed);
  // Everything below assumes this wind, so the test ends here if the roll does not repeat what the
  // search found.
  ASSERT_EQ(preset.windSpeed, c.wind);
  EXPECT_EQ(weather->maxWaves, c.maxWaves);
  EXPECT_NEAR(weather->wavesCoverage, static_cast<float>(c.wind) / 6 + 0.05f, 1e-6f);
  if (c.cover == Cover::overcast) {
    // Every attempt succeeds at full cover: the first step fills each layer.
    EXPECT_EQ(weather->cloudsInScene, c.cloudCaps);
  }

  const int cc = static_cast<int>(c.cover);
  const int ws = static_cast<int>(c.wind);
  std::array<int, 3> most{};
  int mostWaves = 0;
  for (int frame = 0; frame < 2400; ++frame) {
    rt.RunFrame(0.05);
    int live = 0;
    for (size_t k = 0; k < 3; ++k) {
      most[k] = std::max(most[k], weather->cloudsInScene[k]);
      live += weather->cloudsInScene[k];
    }
    const auto clouds = Clouds();
    const auto waves = Waves();
    // The component keeps its own counters, and the caps are only worth something if these agree
    // with the objects shown. A miss would repeat on every later frame, so the first one ends the
    // test.
    ASSERT_EQ(static_cast<int>(clouds.size()), live) << "frame " << frame;
    ASSERT_EQ(static_cast<int>(waves.size()), weather->wavesInScene) << "frame " << frame;
    mostWaves = std::max(mostWaves, weather->wavesInScene);
    for (SceneObject* o : clouds) {
      // The last character of the name is the template's index, and only indexes below the cover's
      // number are allowed. Broken is 2 and may use cloud0 and cloud1. Clear is 0, and the maximum
      // with 1 still leaves it cloud0.
      ASSERT_LT(o->name().back() - '0', std::max(cc, 1)) << "cloud template beyond the cover";
    }
    for (SceneObject* o : waves) {
      // With only two wave templates this limit bites for the two weakest winds, which may use
      // wave0 only. From wind 2 upwards both are allowed.
      ASSERT_LT(o->name().back() - '0', std::max(ws, 1)) << "wave template beyond the wind";
    }
  }
  // Over two minutes every layer fills up to its cap, and never beyond.
  EXPECT_EQ(most, c.cloudCaps);
  // Only an upper limit for waves: unlike the cloud layers, they need not reach their cap within
  // the run.
  EXPECT_LE(mostWaves, c.maxWaves);
  // A calm sea may stay flat for minutes (a wave one step in twenty); any wind raises some.
  if (ws > 0) {
    EXPECT_GE(mostWaves, 1);
  }
}

// The cloud caps are 2, 8 and 18 times the cover's quarter steps, rounded down: broken gives 1.5,
// 6 and 13.5, so 1, 6 and 13. The wave caps are 20 times wavesCoverage, rounded down: liwhgtWind
// gives 20 x (1/6 + 0.05) = 4.33, so 4.
INSTANTIATE_TEST_SUITE_P(Weathers, WeatherCapsTest,
                         testing::Values(CapCase{"ClearCalm", Cover::clear, Wind::calm, {0, 2, 4}, 1},
                                         CapCase{"ScatteredLight", Cover::scattered, Wind::liwhgtWind, {1, 4, 9}, 4},
                                         CapCase{"BrokenGentle", Cover::broken, Wind::gentleModerate, {1, 6, 13}, 7},
                                         CapCase{"BrokenFresh", Cover::broken, Wind::freshWind, {1, 6, 13}, 11},
                                         CapCase{"OvercastStrong", Cover::overcast, Wind::strongWind, {2, 8, 18}, 14},
                                         CapCase{"OvercastGale", Cover::overcast, Wind::gale, {2, 8, 18}, 17}),
                         [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST_F(WeatherTest, FirstCloudsStandAcrossTheBandInTheirDepthThirds) {
  StartGame(Cover::overcast, SeedWhere(Cover::overcast, [](const WeatherSO& w) { return w.windSpeed == Wind::calm; }));
  std::array<int, 3> perThird{};
  // No frame has run yet, so all of these clouds were placed while the event was being handled.
  for (SceneObject* o : Clouds()) {
    const glm::vec3 p = o->transform().position();
    EXPECT_GE(p.x, -80.0f);  // lerp between the edges by 0.1 .. 0.9
    EXPECT_LE(p.x, 80.0f);
    EXPECT_FLOAT_EQ(p.z, -0.1f * p.y);
    // P is the height within the band, from 0 at the bottom to 1 at the top. A cloud at y 135 has
    // P = 0.25, so its scale is 0.5 and it counts in the lowest third. The floor of 0.1 takes over
    // only below P = 0.01, that is below y 120.6.
    const float P = (p.y - 120) / 60;
    EXPECT_FLOAT_EQ(o->transform().localScale().x, std::max(0.1f, std::sqrt(P)));
    perThird[p.y >= 160 ? 0 : p.y >= 140 ? 1 : 2]++;
  }
  EXPECT_EQ(perThird, (std::array<int, 3>{2, 8, 18}));
}

// A negative wait (strong wind, full cover) tries again on the next frame, so a layer that
// loses a cloud is full again at once instead of after seconds.
TEST_F(WeatherTest, StrongWindUnderFullCoverRefillsALayerWithinFrames) {
  StartGame(Cover::overcast,
            SeedWhere(Cover::overcast, [](const WeatherSO& w) { return w.windSpeed == Wind::strongWind; }));
  int below = 0, longest = 0, losses = 0;
  for (int frame = 0; frame < 3600; ++frame) {
    const int before = weather->cloudsInScene[2];
    RunFrames(1);
    // A loss counts only if the layer ends the frame smaller than it began. A cloud replaced
    // within the same frame leaves no trace here and does no harm to the run of short frames.
    if (weather->cloudsInScene[2] < before) ++losses;
    below = weather->cloudsInScene[2] < 18 ? below + 1 : 0;
    longest = std::max(longest, below);
  }
  // Without enough losses the limit on the longest gap would hold trivially, because a layer that
  // never loses a cloud is never short.
  EXPECT_GT(losses, 5);
  // A positive wait here is r - U(5, 8) / 6, at most 1 - 5/6: about ten frames.
  EXPECT_LE(longest, 12);
}

TEST_F(WeatherTest, CloudFadesInWithoutTakingTheDaylightUntilFullyShown) {
  // Scattered cover never rains and is not overcast, so the expected tint is the plain daylight
  // colour.
  StartGame(Cover::scattered,
            SeedWhere(Cover::scattered, [](const WeatherSO& w) { return w.windSpeed == Wind::calm; }));
  const auto clouds = Clouds();
  ASSERT_FALSE(clouds.empty());
  SpriteRenderer& sprite = SpriteOf(clouds.front());
  EXPECT_EQ(sprite.color, kDawnLight.WithAlpha(0));

  RunFrames(10, 0.05);
  // Half a second has passed, so the fade takes about one second. The margin is a little more than
  // one frame's step of 0.05.
  EXPECT_NEAR(sprite.color.a, 0.5f, 0.06f);
  const Color dusk{0.1f, 0.2f, 0.3f};
  // Two equal ends make the light constant, so the dusk colour is expected whatever the game time
  // is by then.
  timetable.lightColor = Gradient::Between(dusk, dusk);
  // The limit of 30 frames keeps a cloud that never finishes from hanging the test; the alpha
  // check after the loop then reports it. Alpha is set to 1 in the comparison so that only the
  // colour part counts.
  for (int i = 0; i < 30 && sprite.color.a < 1.0f; ++i) {
    EXPECT_EQ(sprite.color.WithAlpha(1), kDawnLight) << "re-tinted while fading in";
    RunFrames(1, 0.05);
  }
  EXPECT_EQ(sprite.color.a, 1.0f);
  RunFrames(2, 0.05);
  EXPECT_EQ(sprite.color, dusk);
}

struct TintCase {
  Cover cover;
  bool raining;
  Color expected;  // from kDawnLight on a sprite of alpha 0.4
};

void PrintTo(const TintCase& c, std::ostream* os) {
  *os << "cover " << static_cast<int>(c.cover) << (c.raining ? ", rain" : ", dry");
}

class WeatherTintTest : public WeatherTest, public testing::WithParamInterface<TintCase> {};

TEST_P(WeatherTintTest, CloudTintDependsOnCoverAndRain) {
  const TintCase c = GetParam();
  preset.cloudCoverage = c.cover;
  preset.raining = c.raining;
  weather->gameStatus = &status;
  SpriteRenderer& sprite = NewObject("cloud").AddComponent<SpriteRenderer>();
  // The start colour matches none of the expected ones, and its alpha of 0.4 shows whether a tint
  // keeps the alpha, as dry broken cover does, or sets it to 1, as the other three cases do.
  sprite.color = Color(0.3f, 0.3f, 0.3f, 0.4f);
  weather->TintCloudByDayLight(sprite);
  EXPECT_NEAR(sprite.color.r, c.expected.r, 1e-5f);
  EXPECT_NEAR(sprite.color.g, c.expected.g, 1e-5f);
  EXPECT_NEAR(sprite.color.b, c.expected.b, 1e-5f);
  EXPECT_NEAR(sprite.color.a, c.expected.a, 1e-5f);
}

// About 0.611. Rain takes a tenth off, which makes about 0.55 in the last case.
const float kGrey = Grey(kDawnLight);
INSTANTIATE_TEST_SUITE_P(Skies, WeatherTintTest,
                         testing::Values(TintCase{Cover::broken, false, kDawnLight.WithAlpha(0.4f)},
                                         TintCase{Cover::broken, true, (kDawnLight * 0.9f).WithAlpha(1)},
                                         TintCase{Cover::overcast, false, Color(kGrey, kGrey, kGrey, 1)},
                                         TintCase{Cover::overcast, true,
                                                  Color(0.9f * kGrey, 0.9f * kGrey, 0.9f * kGrey, 1)}));

// ---- lightning ----

TEST_F(WeatherTest, LightningFlashesCloudsToWhiteSometimesWithThunderAndSettlesBack) {
  StartGame(Cover::overcast, SeedWhere(Cover::overcast, [](const WeatherSO& w) { return w.windSpeed == Wind::calm; }));
  // Set by hand after the start instead of searching for a seed. This works only because the
  // running weather reads the flag from the preset and keeps no copy from the roll.
  preset.lightings = true;
  int flashes = 0;
  float brightest = 0;
  // Remembers for each cloud whether it was flashing on the previous frame. A flash lasts several
  // frames and must count once, so only the change from not flashing to flashing is counted.
  std::vector<std::pair<SceneObject*, bool>> seen;
  for (int frame = 0; frame < 3600; ++frame) {
    RunFrames(1);
    for (SceneObject* o : Clouds()) {
      auto* flash = o->GetComponent<CloudFlash>();
      auto it = std::find_if(seen.begin(), seen.end(), [o](auto& s) { return s.first == o; });
      if (it == seen.end()) it = seen.insert(seen.end(), {o, false});
      if (flash->flashing && !it->second) ++flashes;
      it->second = flash->flashing;
      if (flash->flashing) brightest = std::max(brightest, SpriteOf(o).color.r);
    }
  }
  EXPECT_GE(flashes, 3);
  // The resting tint is a grey of about 0.61, so a red part above 0.95 can only come from a flash
  // close to white.
  EXPECT_GT(brightest, 0.95f);
  EXPECT_GE(ThunderFX::plays, 1);
  // Thunder goes with some of the flashes, at most once for each.
  EXPECT_LE(ThunderFX::plays, flashes);

  preset.lightings = false;
  // Two seconds without new flashes give those under way the time to fade back.
  RunFrames(120);
  const float grey = Grey(kDawnLight);
  for (SceneObject* o : Clouds()) {
    EXPECT_FALSE(o->GetComponent<CloudFlash>()->flashing);
    // Clouds still fading in keep the colour they were created with, so only fully shown ones are
    // compared with the overcast grey.
    if (SpriteOf(o).color.a == 1.0f) {
      EXPECT_EQ(SpriteOf(o).color, Color(grey, grey, grey, 1));
    }
  }
}

TEST_F(WeatherTest, NoLightningWithoutTheRolledFlag) {
  StartGame(Cover::overcast, SeedWhere(Cover::overcast, [](const WeatherSO& w) { return !w.lightings; }));
  for (int frame = 0; frame < 3600; ++frame) {
    RunFrames(1);
    for (SceneObject* o : Clouds()) ASSERT_FALSE(o->GetComponent<CloudFlash>()->flashing);
  }
  EXPECT_EQ(ThunderFX::plays, 0);
}

// ---- fog ----

TEST_F(WeatherTest, FogBanksDriftAcrossUpToTheirCapAndLeave) {
  const uint32_t seed = SeedWhere(Cover::clear, [](const WeatherSO& w) { return w.fog; });
  StartGame(Cover::clear, seed);
  const float F = preset.normalizedFogCoverage;
  EXPECT_EQ(weather->maxFog, static_cast<int>(std::floor(F * 20)));
  // A coverage below 0.05 would round down to no banks at all, and the rest of the test would have
  // nothing to watch.
  ASSERT_GE(weather->maxFog, 1);
  int most = 0, departures = 0;
  // 400 seconds in steps of 0.1, long enough for banks to cross the band and leave it.
  for (int frame = 0; frame < 4000; ++frame) {
    const int before = weather->fogInScene;
    rt.RunFrame(0.1);
    if (weather->fogInScene < before) ++departures;
    const auto fogs = Fogs();
    ASSERT_EQ(static_cast<int>(fogs.size()), weather->fogInScene);
    most = std::max(most, weather->fogInScene);
    // The rolled coverage is also the highest alpha a bank may reach, so thin fog stays faint even
    // with several banks out.
    for (SceneObject* o : fogs) ASSERT_LE(SpriteOf(o).color.a, F + 1e-6f);
  }
  EXPECT_GE(most, 1);
  EXPECT_LE(most, weather->maxFog);
  EXPECT_GE(departures, 1);
}

class WeatherWindyTest : public WeatherTest, public testing::WithParamInterface<Cover> {};

TEST_P(WeatherWindyTest, NeverFogAtWindSpeedTwoAndMore) {
  const Cover cover = GetParam();
  // The first fitting seed is used, so each cover is tried with one wind of at least 2, not with
  // all of them.
  StartGame(cover, SeedWhere(cover, [](const WeatherSO& w) { return static_cast<int>(w.windSpeed) >= 2; }));
  EXPECT_FALSE(preset.fog);
  EXPECT_EQ(weather->maxFog, 0);
  for (int frame = 0; frame < 1200; ++frame) {
    rt.RunFrame(0.1);
    ASSERT_EQ(weather->fogInScene, 0);
  }
  // The counter was checked on every frame; this looks at the scene itself, so that an uncounted
  // bank would be found too.
  EXPECT_TRUE(Fogs().empty());
}

INSTANTIATE_TEST_SUITE_P(Covers, WeatherWindyTest,
                         testing::Values(Cover::clear, Cover::scattered, Cover::broken, Cover::overcast));

}  // namespace
}  // namespace qs
