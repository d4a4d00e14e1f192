// The sky over a shift on the headless clock: the start picture's S-curve fade, the sea tint
// and the overcast layer (Climate), the single sky routine after expert shift changes, and
// the dome and the stars by the hour (Firmament).
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include <glm/gtc/quaternion.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "scenery/climate.h"
#include "scenery/firmament.h"
#include "scenery/harbour_lights.h"
#include "scenery/weather.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using Cover = WeatherSO::cloudCoverages;

// The two ends differ in red, green and blue, so a sea tint that stuck at one end or blended the
// wrong way would show in every one of those channels.
constexpr Color kSeaStart{0.1f, 0.3f, 0.6f, 1};
constexpr Color kSeaEnd{0.3f, 0.1f, 0.2f, 1};
// Used for both ends of the light gradient, so the hour's light stays constant unless a test sets
// its own gradient.
constexpr Color kLight{0.8f, 0.7f, 0.5f, 1};

// Compares all four channels, alpha included, with a small tolerance, because the tests recompute
// the expected colours and may round differently from the component.
void ExpectColorNear(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  EXPECT_NEAR(a.a, b.a, 1e-5f);
}

// Shared base for the sky and harbour tests. The status points at the fixture's own timetable and
// weather, so a test edits those members first and then calls Initialize, which hands the status
// to the components under test.
class SkyTest : public test::RuntimeTest {
 protected:
  SkyTest() {
    timetable.oceanTint = Gradient::Between(kSeaStart, kSeaEnd);
    timetable.lightColor = Gradient::Between(kLight, kLight);
    timetable.skyStartSprite = Sprites::Solid(Color::yellow);
    timetable.skyEndSprite = Sprites::Solid(Color::blue);
    status.gameTime = 120;
    // Remaining time equal to the total means progress 0. SetProgress inverts the same relation:
    // 0.25 leaves 120 * 0.75 = 90.
    status.SetRemainingGameTime(120);
    status.timetable = &timetable;
    status.weather = &preset;
  }

  // Progress of the shift, as the game manager writes it.
  void SetProgress(float t) { status.SetRemainingGameTime(status.gameTime * (1 - t)); }

  // Stands in for the start of a game. The handlers run inside Raise, so tests may check their
  // effects right after this call, before any frame has run.
  void Initialize() {
    const GameEvent_GameInitialized e(&status, nullptr);
    EventBus::Raise(e);
  }

  WeatherSO preset;
  TimetableSO timetable;
  GameStatusSO status;
};

// ---- Climate ----

class ClimateTest : public SkyTest {
 protected:
  ClimateTest() {
    BuildScope scope(rt.scene());
    climate = &NewObject("Climate").AddComponent<Climate>();
    climate->skyStart = skyStart = &Renderer("SkyStart");
    climate->skyEnd = skyEnd = &Renderer("SkyEnd");
    climate->skyOvercast = overcast = &Renderer("SkyOvercast");
    climate->ocean = ocean = &Renderer("Ocean");
  }

  static SpriteRenderer& Renderer(const char* name) { return NewObject(name).AddComponent<SpriteRenderer>(); }

  Climate* climate = nullptr;
  SpriteRenderer* skyStart = nullptr;
  SpriteRenderer* skyEnd = nullptr;
  SpriteRenderer* overcast = nullptr;
  SpriteRenderer* ocean = nullptr;
};

TEST_F(ClimateTest, ShiftStartPutsTheTimetablePicturesOnTheSky) {
  Initialize();
  EXPECT_EQ(skyStart->sprite, timetable.skyStartSprite);
  EXPECT_EQ(skyEnd->sprite, timetable.skyEndSprite);
}

// One point on the fade: how far the shift has run and how opaque the start picture must be there.
struct FadeCase {
  float progress;
  float alpha;  // of the start picture
};

// GoogleTest finds this overload by the argument's type and uses it to describe the parameter in
// its output, so it has to stay in the same namespace as FadeCase.
void PrintTo(const FadeCase& c, std::ostream* os) { *os << "progress " << c.progress; }

class ClimateFadeTest : public ClimateTest, public testing::WithParamInterface<FadeCase> {};

TEST_P(ClimateFadeTest, StartPictureFadesOutAlongAnSCurve) {
  const FadeCase c = GetParam();
  SetProgress(c.progress);
  Initialize();
  RunFrames(1);
  EXPECT_NEAR(skyStart->color.a, c.alpha, 1e-5f);
  // Only the alpha may move. With it put back to 1 the colour must be plain white, so the fade
  // does not tint the picture.
  EXPECT_EQ(skyStart->color.WithAlpha(1), Color::white);
  const Color sea = timetable.oceanTint.Evaluate(c.progress);
  ExpectColorNear(ocean->color, sea);
}

// The values fit a cubic ease: 1 - 4t^3 up to the middle and 4(1 - t)^3 after it. At 0.25 that is
// 1 - 4/64 = 0.9375, at 0.75 it is 4/64 = 0.0625, and both halves meet at 0.5.
INSTANTIATE_TEST_SUITE_P(Progress, ClimateFadeTest,
                         testing::Values(FadeCase{0.0f, 1.0f}, FadeCase{0.25f, 0.9375f}, FadeCase{0.5f, 0.5f},
                                         FadeCase{0.75f, 0.0625f}));

// Runs one routine through start, middle and end. The log message marks the routine's end, so it
// must be absent at half time and present once progress reaches 1.
TEST_F(ClimateTest, SkyFollowsTheShiftAndEndsTransparentAtItsEnd) {
  LogCapture log;
  Initialize();
  EXPECT_EQ(skyStart->color.a, 1.0f);
  SetProgress(0.5f);
  RunFrames(1);
  EXPECT_NEAR(skyStart->color.a, 0.5f, 1e-6f);
  EXPECT_FALSE(log.Contains("Ended pass of time"));
  SetProgress(1.0f);
  RunFrames(1);
  EXPECT_EQ(skyStart->color, Color(1, 1, 1, 0));
  EXPECT_TRUE(log.Contains("Ended pass of time", LogLevel::Info));
  // Ended: a later progress value no longer reaches the sky.
  SetProgress(0.2f);
  RunFrames(2);
  EXPECT_EQ(skyStart->color.a, 0.0f);
}

TEST_F(ClimateTest, OvercastLayerIsAtEightyPercentWhateverTheHourAndDarkensTheSea) {
  preset.cloudCoverage = Cover::overcast;
  timetable.lightColor = Gradient::Between(Color(0.9f, 0.8f, 0.6f), Color(0.1f, 0.1f, 0.3f));
  Initialize();
  // Every step stays below 1, because reaching 1 ends the sky routine.
  for (float t : {0.0f, 0.3f, 0.6f, 0.95f}) {
    SetProgress(t);
    RunFrames(1);
    EXPECT_NEAR(overcast->color.a, 0.8f, 1e-6f) << "at " << t;
    const float grey = timetable.getGrayscaleLightColor(t).r;
    // The layer's grey is the light's greyscale squared, times 0.8. A greyscale of 0.5 gives 0.25
    // * 0.8 = 0.2, so the layer darkens faster than the light itself does.
    const Color g(grey * grey * 0.8f, grey * grey * 0.8f, grey * grey * 0.8f, 0.8f);
    ExpectColorNear(overcast->color, g);
    // The sea is its own tint multiplied by the same grey. Alpha goes back to 1 first, or the
    // layer's 0.8 would make the water see-through.
    ExpectColorNear(ocean->color, g.WithAlpha(1) * timetable.oceanTint.Evaluate(t));
  }
}

class LightCoverTest : public ClimateTest, public testing::WithParamInterface<Cover> {};

TEST_P(LightCoverTest, UnderLightCoverTheGreyLayerIsOffAndLeftAlone) {
  preset.cloudCoverage = GetParam();
  // Magenta is a marker: any write to the layer's colour during the three frames would replace it
  // and fail the check below.
  overcast->color = Color::magenta;
  Initialize();
  RunFrames(3);
  EXPECT_FALSE(overcast->enabled());
  EXPECT_EQ(overcast->color, Color::magenta);
  ExpectColorNear(ocean->color, kSeaStart);
}

INSTANTIATE_TEST_SUITE_P(Covers, LightCoverTest, testing::Values(Cover::clear, Cover::scattered));

// Broken cover greys the sky and the sea too, less than overcast and more in rain; the grey is
// the hour's: dark at night, so a rainy night is not a pale sky under dark clouds.
struct HeavyCoverCase {
  Cover cover;
  bool raining;
  // Expected opacity of the overcast layer, which also sets how strongly the sea is greyed.
  float alpha;
};

void PrintTo(const HeavyCoverCase& c, std::ostream* os) {
  *os << static_cast<int>(c.cover) << (c.raining ? " in rain" : " dry");
}

class HeavyCoverTest : public ClimateTest, public testing::WithParamInterface<HeavyCoverCase> {};

TEST_P(HeavyCoverTest, TheGreyLayerThickensWithTheCoverAndTheRainInTheGreyOfTheHour) {
  const HeavyCoverCase c = GetParam();
  preset.cloudCoverage = c.cover;
  preset.raining = c.raining;
  timetable.lightColor = Gradient::Between(Color(0.95f, 0.9f, 0.8f), Color(0.1f, 0.1f, 0.25f));
  Initialize();
  EXPECT_TRUE(overcast->enabled());
  // The last step stops just short of 1, so the routine is still running and the night's colour is
  // written by an ordinary frame.
  for (float t : {0.0f, 0.5f, 1.0f - 1e-3f}) {
    SetProgress(t);
    RunFrames(1);
    const float grey = timetable.getGrayscaleLightColor(t).r;
    const Color g(grey * grey * 0.8f, grey * grey * 0.8f, grey * grey * 0.8f, 1.0f);
    EXPECT_NEAR(overcast->color.a, c.alpha, 1e-6f) << "at " << t;
    ExpectColorNear(overcast->color, g.WithAlpha(c.alpha));
    // The sea's greying follows the layer's opacity, with 0.8 counting as full. Dry broken cover
    // gives 0.35 / 0.8 = 0.4375 of the way from white to the grey, the same cover in rain 0.8125,
    // and rainy overcast gives 1.125, which is capped at 1.
    const Color greyed = Color::Lerp(Color::white, g.WithAlpha(1), std::min(c.alpha / 0.8f, 1.0f));
    ExpectColorNear(ocean->color, greyed * timetable.oceanTint.Evaluate(t));
  }
  // Reads the colour left by the last step. The light there is close to (0.1, 0.1, 0.25), so its
  // greyscale is at most about 0.25 and the squared grey about 0.05.
  EXPECT_LT(overcast->color.r, 0.2f) << "the night's grey is dark";
}

INSTANTIATE_TEST_SUITE_P(Covers, HeavyCoverTest,
                         testing::Values(HeavyCoverCase{Cover::broken, false, 0.35f},
                                         HeavyCoverCase{Cover::broken, true, 0.65f},
                                         HeavyCoverCase{Cover::overcast, false, 0.8f},
                                         HeavyCoverCase{Cover::overcast, true, 0.9f}));

// The weather rolls the rain in its own handler of the same event; registered first, it has
// rolled by the time the sky decides on the overcast layer.
TEST_F(ClimateTest, TheGreyLayerThickensExactlyWhenTheWeatherRegisteredFirstRollsRain) {
  // Starts from an empty scene because the fixture has already registered a Climate, and here the
  // Weather has to be registered before it. The climate and overcast members are then pointed at
  // the new objects.
  rt.ResetScene();
  Weather* weather = nullptr;
  {
    BuildScope scope(rt.scene());
    weather = &NewObject("Weather").AddComponent<Weather>();
    climate = &NewObject("Climate").AddComponent<Climate>();
    climate->skyOvercast = overcast = &Renderer("SkyOvercast");
  }
  ASSERT_NE(weather, nullptr);
  preset.cloudCoverage = Cover::broken;
  int wet = 0;
  // Each seed replays the start of the game with a different roll. The weather writes its result
  // to preset.raining, which the alpha check then reads.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random::Seed(seed);
    Initialize();
    EXPECT_TRUE(overcast->enabled()) << "seed " << seed;
    // No frame runs between the event and this check, so the opacity has to be set while the event
    // is being handled.
    EXPECT_NEAR(overcast->color.a, preset.raining ? 0.65f : 0.35f, 1e-6f) << "seed " << seed;
    wet += preset.raining ? 1 : 0;
  }
  // Both outcomes must turn up among the 40 seeds, otherwise the loop would have tested only one
  // of the two opacities.
  EXPECT_GT(wet, 0);
  EXPECT_LT(wet, 40);
}

// Changes the timetable in mid-shift and follows the sea through the cross-fade. The ended
// messages are counted at the end, because a routine left over from the first shift would log one
// of its own.
TEST_F(ClimateTest, ShiftChangeReplacesTheSkyRoutineWithOneForTheNewTimetable) {
  LogCapture log;
  Initialize();
  SetProgress(0.6f);
  RunFrames(2);

  TimetableSO next;
  next.oceanTint = Gradient::Between(Color::green, Color::green);
  next.skyStartSprite = Sprites::Solid(Color::red);
  status.timetable = &next;
  // Progress goes back to 0 before the event is raised, so that the handler already sees the new
  // shift at its beginning.
  SetProgress(0);
  const GameEvent_ExpertModeShiftChange change;
  EventBus::Raise(change);
  EXPECT_EQ(skyStart->sprite, next.skyStartSprite);
  // The sea fades from the old shift's last colour into the new shift's; then holds it.
  const Color before = timetable.oceanTint.Evaluate(0.6f);
  RunFrames(1);
  // After one frame the green must lie strictly between the old shift's last value, about 0.18,
  // and the new shift's 1. That rules out both a jump and a fade that has not begun.
  EXPECT_GT(ocean->color.g, before.g);
  EXPECT_LT(ocean->color.g, 1.0f);
  // The cast drops any fraction of a frame, so two extra frames of 0.1 make sure the fade is over
  // before the sea is compared exactly.
  RunFrames(static_cast<int>(Climate::SHIFT_FADE_TIME / 0.1f) + 2, 0.1);
  for (int i = 0; i < 5; ++i) {
    RunFrames(1);
    EXPECT_EQ(ocean->color, Color::green);
    EXPECT_EQ(skyStart->color.a, 1.0f);
  }
  // Only one routine is left to see the end of the shift.
  SetProgress(1);
  RunFrames(2);
  int ended = 0;
  for (const LogEntry& e : log.entries()) ended += e.message == "Ended pass of time" ? 1 : 0;
  EXPECT_EQ(ended, 1);
}

TEST_F(ClimateTest, ShiftChangeFadesTheOldShiftsLastSkyOutOverTheNewOnesFirst) {
  SpriteRenderer* previous = nullptr;
  {
    BuildScope scope(rt.scene());
    climate->skyPrevious = previous = &Renderer("SkyPrevious");
    previous->SetEnabled(false);
  }
  Initialize();
  // Almost at the end but not quite: the old routine is still running, yet the start picture has
  // nearly vanished. What the player sees is therefore the end picture, the one the previous layer
  // must take over.
  SetProgress(1 - 1e-4f);
  RunFrames(1);
  TimetableSO next;
  next.oceanTint = Gradient::Between(Color::green, Color::green);
  next.skyStartSprite = Sprites::Solid(Color::red);
  next.skyEndSprite = Sprites::Solid(Color::cyan);
  status.timetable = &next;
  SetProgress(0);
  const GameEvent_ExpertModeShiftChange change;
  EventBus::Raise(change);
  EXPECT_TRUE(previous->enabled());
  EXPECT_EQ(previous->sprite, timetable.skyEndSprite) << "the old shift's last picture";
  EXPECT_EQ(skyStart->sprite, next.skyStartSprite);
  float alpha = previous->color.a;
  EXPECT_GT(alpha, 0.95f);
  // Stops about a frame before the fade is due to finish, so the layer must still be slightly
  // visible afterwards. The three longer frames that follow carry it past the end, where it must
  // switch itself off.
  for (int i = 0; i < static_cast<int>(Climate::SHIFT_FADE_TIME / 0.1f) - 1; ++i) {
    RunFrames(1, 0.1);
    ASSERT_LE(previous->color.a, alpha) << "it only fades";
    alpha = previous->color.a;
  }
  EXPECT_GT(alpha, 0.0f);
  RunFrames(3, 0.1);
  EXPECT_FALSE(previous->enabled());
}

// ---- Firmament ----

class FirmamentTest : public SkyTest {
 protected:
  FirmamentTest() {
    BuildScope scope(rt.scene());
    SceneObject& dome = NewObject("Firmament");
    firmament = &dome.AddComponent<Firmament>();
    firmament->sun = &NewObject("Sun", &dome.transform()).transform();
    firmament->moon = &NewObject("Moon", &dome.transform()).transform();
    stars = &NewObject("Stars").AddComponent<ParticleSystem>();
    // With automatic play off, the stars can only be running because the Firmament started them.
    stars->main().playOnAwake = false;
    stars->main().startLifetime = 5.0f;
    firmament->starsPS = stars;
    // Dense at night, none at noon; the dome makes one turn a day.
    firmament->starsCurve =
        AnimationCurve({Keyframe{0, 1, 0, 0, TangentMode::Linear}, Keyframe{0.5f, 0, 0, 0, TangentMode::Linear},
                        Keyframe{1, 1, 0, 0, TangentMode::Linear}});
    // A straight line from 0 to 1 makes the turn proportional to the hour: 24 hours are 360
    // degrees, or 15 degrees an hour, counted negative.
    firmament->apexCurve = AnimationCurve::Linear(0, 0, 1, 1);
  }

  void StartAt(float hour) {
    timetable.startTime = hour;
    Initialize();
  }

  // The dome's turn about the viewing axis, in (-180, 180] degrees.
  float DomeDegrees() const {
    const glm::quat q = firmament->transform().rotation();
    // For a pure turn about z, twice atan2(z, w) is the angle. A quaternion and its negative
    // describe the same turn but give results 360 degrees apart, so the loops below bring both to
    // one value.
    float degrees = glm::degrees(2.0f * std::atan2(q.z, q.w));
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    return degrees;
  }

  Firmament* firmament = nullptr;
  ParticleSystem* stars = nullptr;
};

// A shift's starting hour and whether the stars must be prewarmed for it.
struct StarCase {
  float startHour;
  bool prewarmed;
};

void PrintTo(const StarCase& c, std::ostream* os) { *os << "start at " << c.startHour << ":00"; }

class FirmamentStarsTest : public FirmamentTest, public testing::WithParamInterface<StarCase> {};

TEST_P(FirmamentStarsTest, NightShiftsStartWithTheStarsAlreadyOut) {
  const StarCase c = GetParam();
  StartAt(c.startHour);
  EXPECT_EQ(stars->main().prewarm, c.prewarmed);
  EXPECT_TRUE(stars->isPlaying());
  // The emission rate is the curve's value times 20. At 20:00 the curve is read at 0.833 and gives
  // about 0.667, so the rate is about 13.3.
  EXPECT_NEAR(stars->emission().rateOverTime.constant(), firmament->starsCurve.Evaluate(c.startHour / 24) * 20, 1e-4f);
  if (c.prewarmed) {
    // No frame has run since the start, so any particles present can only come from prewarming.
    EXPECT_GT(stars->particleCount(), 0);
  } else {
    EXPECT_EQ(stars->particleCount(), 0);
  }
}

// 6:00 and 18:00 are the edges, and both count as day. The curve is at 0.5 there, so stars are
// emitted at rate 10 but are not prewarmed: the hour decides, not the rate.
INSTANTIATE_TEST_SUITE_P(Hours, FirmamentStarsTest,
                         testing::Values(StarCase{20, true}, StarCase{2, true}, StarCase{8, false}, StarCase{6, false},
                                         StarCase{18, false}));

TEST_F(FirmamentTest, DomeTurnsWithTheHourAndStarsFollowTheCurve) {
  StartAt(8);
  EXPECT_NEAR(DomeDegrees(), -120.0f, 1e-3f);  // 8:00 is a third of the day
  SetProgress(0.5f);                           // 11:00
  RunFrames(1);
  // 11:00 times 15 degrees is 165. The half-way point falls on 11:00 because the shift covers six
  // hours from its start.
  EXPECT_NEAR(DomeDegrees(), -165.0f, 1e-3f);
  EXPECT_NEAR(stars->emission().rateOverTime.constant(), firmament->starsCurve.Evaluate(11.0f / 24) * 20, 1e-4f);
}

TEST_F(FirmamentTest, DomeRoutineEndsAfterSettingTheLastHour) {
  StartAt(16);
  SetProgress(1);  // 22:00
  RunFrames(1);
  EXPECT_NEAR(DomeDegrees(), 30.0f, 1e-3f);  // -330 degrees, the same turn as +30
  const float rate = stars->emission().rateOverTime.constant();
  // Moves progress back to 19:00. A routine still running would turn the dome to 75 degrees and
  // change the rate, so unchanged values show that it has ended.
  SetProgress(0.5f);
  RunFrames(2);
  EXPECT_NEAR(DomeDegrees(), 30.0f, 1e-3f);
  EXPECT_EQ(stars->emission().rateOverTime.constant(), rate);
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

// ---- HarbourLights ----

// The timetable's light runs from full day (its start) to deep night (its end).
class HarbourLightsTest : public SkyTest {
 protected:
  HarbourLightsTest() {
    // The layer list is shared beyond this fixture, so the destructor puts it back to the single
    // default layer for the tests that follow.
    SortingLayers::Define({"Default", "Sea", "Quay", "Lights"});
    timetable.lightColor = Gradient::Between(Color::white, Color(0.3f, 0.35f, 0.55f));
    BuildScope scope(rt.scene());
    lights = &NewObject("HarbourLights").AddComponent<HarbourLights>();
    // Only this layer is to be tinted. The others are defined so that the tests can show they stay
    // white.
    lights->litLayers = {"Quay"};
    city = &NewObject("City").AddComponent<SpriteRenderer>();
    lamp = &NewObject("Lamp").AddComponent<SpriteRenderer>();
    glow = &NewObject("Glow").AddComponent<SpriteRenderer>();
    lights->litPictures = {city};
    lights->lamps = {{lamp, dark, lit}};
    // 0.8 is the glow's opacity with the lamps fully up; at lower levels it is scaled by
    // lampLevel.
    lights->glows = {{glow, 0.8f, false}};
  }
  ~HarbourLightsTest() override { SortingLayers::Define({"Default"}); }

  // Member initialisers run before the constructor body, so the render system and the two lamp
  // pictures exist by the time the body builds and wires the objects.
  RenderSystem& rs = rt.AddSystem<RenderSystem>();
  HarbourLights* lights = nullptr;
  SpriteRenderer* city = nullptr;
  SpriteRenderer* lamp = nullptr;
  SpriteRenderer* glow = nullptr;
  SpriteRef dark = Sprites::Solid(Color::black);
  SpriteRef lit = Sprites::Solid(Color::yellow);
};

TEST_F(HarbourLightsTest, ByDayTheHarbourIsUntintedAndTheLampsAreDark) {
  Initialize();
  RunFrames(1);
  EXPECT_EQ(rs.LayerTint("Quay"), Color::white);
  EXPECT_EQ(city->color, Color::white);
  EXPECT_EQ(lamp->sprite, dark);
  EXPECT_EQ(glow->color.a, 0.0f);
}

// Checks the two ways of darkening together: whole layers through the render system's tint, and
// listed pictures through their own colour. Both must end at the same night light.
TEST_F(HarbourLightsTest, AtNightTheLitLayersTakeTheHoursLightAndTheLampsComeOn) {
  Initialize();
  SetProgress(1);
  RunFrames(1);
  const Color night = timetable.lightColor.Evaluate(1);
  ExpectColorNear(rs.LayerTint("Quay"), night);
  EXPECT_EQ(rs.LayerTint("Lights"), Color::white) << "what the lamps throw is never darkened";
  EXPECT_EQ(rs.LayerTint("Sea"), Color::white);
  ExpectColorNear(city->color, night);
  EXPECT_EQ(lamp->sprite, lit);
  EXPECT_NEAR(glow->color.a, 0.8f, 1e-6f);
}

TEST_F(HarbourLightsTest, TheLampsComeUpGraduallyAsTheLightFails) {
  Initialize();
  float level = 0;
  for (float t = 0; t <= 1.0f; t += 0.05f) {
    SetProgress(t);
    RunFrames(1);
    // The level may hold but never drop as the light fails. The glow is checked against it at each
    // step, so the two cannot drift apart.
    ASSERT_GE(lights->lampLevel, level) << "at " << t;
    level = lights->lampLevel;
    ASSERT_NEAR(glow->color.a, 0.8f * level, 1e-6f);
  }
  // Adding 0.05 repeatedly rounds, so the last pass may fall at 1 or near 0.95. The lamps must be
  // fully up either way.
  EXPECT_EQ(level, 1.0f);
}

TEST_F(HarbourLightsTest, HeavyCoverDimsTheDayAndGreysIt) {
  preset.cloudCoverage = Cover::overcast;
  preset.raining = true;
  Initialize();
  RunFrames(1);
  const Color c = rs.LayerTint("Quay");
  // Progress is 0, where the light is pure white, so greying leaves it unchanged and the 0.8 comes
  // from the dimming alone.
  EXPECT_NEAR(c.r, 0.8f, 1e-5f) << "white greys to white, dimmed to the cloud's share";
  EXPECT_NEAR(c.g, c.b, 1e-5f);
  EXPECT_GT(lights->lampLevel, 0.0f) << "a storm's gloom brings the lamps up a little";
}

}  // namespace
}  // namespace qs
