/*
 * Checks the arithmetic and the loading of four data types: shift progress and clock, score
 * counters, wind and cloud classes, and timetable light. The tests before the asset fixture build
 * their objects directly, and most go through a table of inputs and expected results. The last
 * test writes JSON and an SVG into a content folder of its own and loads them by name through
 * Resources, which separates the values an author may set from those that belong to a run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A status at a given progress of a 120 s shift.
GameStatusSO StatusAt(float normalized, TimetableSO* timetable) {
  // The progress is turned into seconds left: 0.25 becomes 90 s and 1.1 becomes -12 s, so a caller
  // can also ask for a time past the end. The status holds only a pointer to the timetable, which
  // has to outlive it.
  GameStatusSO status;
  status.gameTime = 120;
  status.timetable = timetable;
  status.SetRemainingGameTime(120.0f * (1.0f - normalized));
  return status;
}

struct RemainingCase {
  float gameTime;
  float remaining;
  float normalized;
};

// Progress is 1 - remaining / gameTime: 30 s left of 90 gives 2/3, and -1.2 s left of 120 gives
// 1.01. Neither value is clamped, so code that reads the progress must cope with a little more
// than 1.
TEST(GameStatusTest, RemainingTimeKeepsTheShiftProgressInStep) {
  const RemainingCase cases[] = {
      {120, 120, 0},                            // the shift starts
      {120, 0, 1},                              // time is up
      {120, 60, 0.5f},     {90, 30, 2.0f / 3},  // progress follows gameTime, not a fixed length
      {120, -1.2f, 1.01f},                      // one frame below zero reads slightly above 1
  };
  for (const RemainingCase& c : cases) {
    GameStatusSO status;
    status.gameTime = c.gameTime;
    status.SetRemainingGameTime(c.remaining);
    EXPECT_FLOAT_EQ(status.remainingGameTime(), c.remaining);
    EXPECT_NEAR(status.normalizedGameTime(), c.normalized, 1e-5f)
        << "gameTime " << c.gameTime << ", remaining " << c.remaining;
  }
}

// The hour is expected with its fraction (9.5 for half past nine), while the minutes are a
// separate 0 to 60 reading.
struct ClockCase {
  float startTime;
  float normalized;
  float hour;
  float minutes;
};

// The hour is the start time plus six hours times the progress, held at the end of the shift and
// wrapped at 24: from 22, a third of the way adds 2 h and gives 0, and half way gives 25 - 24 = 1.
// The minutes come from the elapsed hours alone: at progress 1.1 these are 6.6 h, so the minutes
// read 36 while the hour stays at 14.
TEST(GameStatusTest, ClockSpansSixHoursFromTheTimetableStartAndWrapsAtMidnight) {
  const ClockCase cases[] = {
      {8, 0, 8, 0},         {8, 0.5f, 11, 0},                        // half way: start + 3 h 0 min
      {8, 0.25f, 9.5f, 30}, {8, 1, 14, 0},    {22, 1.0f / 3, 0, 0},  // 24 shows as 0
      {22, 0.5f, 1, 0},     {22, 1, 4, 0},    {8.5f, 0, 8.5f, 0},    // minutes ignore the fraction of the start time
      {8, 1.1f, 14, 36},                                             // past the end the hour stops, the minutes do not
  };
  for (const ClockCase& c : cases) {
    // The timetable is declared before the status that points to it, so it is still alive at each
    // reading below.
    TimetableSO timetable;
    timetable.startTime = c.startTime;
    GameStatusSO status = StatusAt(c.normalized, &timetable);
    SCOPED_TRACE("start " + std::to_string(c.startTime) + " at " + std::to_string(c.normalized));
    EXPECT_NEAR(status.dayTimeHour(), c.hour, 1e-3f);
    EXPECT_NEAR(status.dayTimeMinutes(), c.minutes, 1e-3f);
    // The day fraction follows the wrapped hour, so it falls back to 0 at midnight instead of
    // going past 1.
    EXPECT_NEAR(status.normalizedDayTime(), c.hour / 24.0f, 1e-4f);
  }
}

// Half a shift adds 3 h, so a reading of 11 means that a null timetable counts as a start at 8.
TEST(GameStatusTest, ClockWithoutATimetableShowsTheDefaultStart) {
  GameStatusSO status = StatusAt(0.5f, nullptr);
  EXPECT_NEAR(status.dayTimeHour(), 11, 1e-4f);
}

TEST(GameScoreTest, ResetZeroesTheCountersButKeepsTheScoreValues) {
  GameScoreSO score;
  EXPECT_EQ(score.SCORE_FOR_NORMAL_LANDING, 5);
  EXPECT_EQ(score.SCORE_FOR_GOOD_LANDING, 10);
  EXPECT_EQ(score.SCORE_FOR_PERFECT_LANDING, 25);
  EXPECT_EQ(score.SCORE_FOR_HIT, -15);
  // The value is moved away from its default of 10, so that the last check can tell a kept value
  // from one that Reset put back to the default.
  score.SCORE_FOR_GOOD_LANDING = 12;
  score.normalDrops = 3;
  score.goodDrops = 4;
  score.perfectDrops = 5;
  score.hits = 6;
  score.Reset();
  EXPECT_EQ(score.normalDrops, 0);
  EXPECT_EQ(score.goodDrops, 0);
  EXPECT_EQ(score.perfectDrops, 0);
  EXPECT_EQ(score.hits, 0);
  EXPECT_EQ(score.SCORE_FOR_GOOD_LANDING, 12);
}

// The expected strength, wave cover and whole-number speed range of one wind class.
struct WindCase {
  WeatherSO::windSpeeds speed;
  float normalized;
  float waves;
  float min;
  float max;
};

// With the classes counted from 0, strength is (class + 1) / 6 and wave cover is class / 6, so
// calm has some wind but no waves and a gale stays below full waves at 5/6. The speed ranges
// follow on without overlap: calm ends at 3 and the next class starts at 4.
TEST(WeatherTest, WindClassesGiveTheirStrengthWavesAndSpeedRange) {
  const WindCase cases[] = {
      {WeatherSO::windSpeeds::calm, 1.0f / 6, 0, 1, 3},
      {WeatherSO::windSpeeds::liwhgtWind, 2.0f / 6, 1.0f / 6, 4, 11},
      {WeatherSO::windSpeeds::gentleModerate, 3.0f / 6, 2.0f / 6, 12, 28},
      {WeatherSO::windSpeeds::freshWind, 4.0f / 6, 3.0f / 6, 29, 38},
      {WeatherSO::windSpeeds::strongWind, 5.0f / 6, 4.0f / 6, 39, 61},
      {WeatherSO::windSpeeds::gale, 1, 5.0f / 6, 62, 88},
  };
  for (const WindCase& c : cases) {
    WeatherSO weather;
    weather.windSpeed = c.speed;
    SCOPED_TRACE(static_cast<int>(c.speed));
    EXPECT_FLOAT_EQ(weather.normalizedWindSpeed(), c.normalized);
    EXPECT_FLOAT_EQ(weather.normalizedWavesCoverage(), c.waves);
    // Both start at -1, which no class uses, so a class that leaves an output unwritten fails the
    // checks.
    float min = -1;
    float max = -1;
    weather.GetWindSpeeds(min, max);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
}

// Even a clear sky gives 0.25, not 0, so a reader of this value can't take zero to mean clear.
TEST(WeatherTest, CloudCoverGoesInQuarters) {
  const std::pair<WeatherSO::cloudCoverages, float> cases[] = {
      {WeatherSO::cloudCoverages::clear, 0.25f},
      {WeatherSO::cloudCoverages::scattered, 0.5f},
      {WeatherSO::cloudCoverages::broken, 0.75f},
      {WeatherSO::cloudCoverages::overcast, 1.0f},
  };
  for (const auto& [cover, normalized] : cases) {
    WeatherSO weather;
    weather.cloudCoverage = cover;
    EXPECT_FLOAT_EQ(weather.normalizedCloudCoverage(), normalized);
  }
}

TEST(TimetableTest, GreyLightIsTheLumaOfTheLightColourWithFullOpacity) {
  TimetableSO timetable;
  // The gradient runs from red to blue with an opacity of 0.2, so an opacity of 1 in the result
  // can't have come from the gradient.
  timetable.lightColor = Gradient({{Color(1, 0, 0), 0}, {Color(0, 0, 1), 1}}, {{0.2f, 0}});
  const Color red = timetable.getGrayscaleLightColor(0);
  EXPECT_FLOAT_EQ(red.r, 0.299f);
  EXPECT_FLOAT_EQ(red.g, 0.299f);
  EXPECT_FLOAT_EQ(red.b, 0.299f);
  EXPECT_FLOAT_EQ(red.a, 1);
  const Color mid = timetable.getGrayscaleLightColor(0.5f);
  // Half way the colour is half red and half blue, and its luma is 0.1495 + 0.057 = 0.2065, the
  // same in all three channels.
  EXPECT_NEAR(mid.r, 0.5f * 0.299f + 0.5f * 0.114f, 1e-5f);
  EXPECT_EQ(mid.r, mid.g);
  EXPECT_EQ(mid.g, mid.b);
  timetable.lightColor = Gradient::Between(Color::white, Color::white);
  EXPECT_NEAR(timetable.getGrayscaleLightColor(0.7f).r, 1.0f, 1e-5f);
}

// The kept colour depends on the progress alone. Code that swaps the gradient goes on getting the
// old grey until it asks for a different progress.
TEST(TimetableTest, GreyLightIsComputedOnlyWhenTheProgressChanges) {
  TimetableSO timetable;
  timetable.lightColor = Gradient::Between(Color::black, Color::black);
  EXPECT_FLOAT_EQ(timetable.getGrayscaleLightColor(0.3f).r, 0);
  // A changed gradient shows that the kept colour is returned for the same progress...
  timetable.lightColor = Gradient::Between(Color::white, Color::white);
  EXPECT_FLOAT_EQ(timetable.getGrayscaleLightColor(0.3f).r, 0);
  // ...and only the last progress is kept.
  EXPECT_NEAR(timetable.getGrayscaleLightColor(0.31f).r, 1, 1e-5f);
  timetable.lightColor = Gradient::Between(Color::black, Color::black);
  EXPECT_FLOAT_EQ(timetable.getGrayscaleLightColor(0.3f).r, 0);
}

// The four kinds of asset read from a content folder of their own.
class StatusAssetsTest : public ::testing::Test {
 protected:
  // The members are built in the order written here: the runtime first, then the folder, then its
  // path, which is read from the folder. SetUp runs after all of them, so the path is ready when
  // it becomes the assets folder.
  Runtime rt;
  void SetUp() override { Paths::SetAssetsDir(dir); }
  // Missing parent folders are created first, since an ofstream can't create them. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before a test loads
  // it.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path file = fs::path(dir) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  test::TempFolder folder{"qs_flow_assets_"};
  const std::string dir = folder.str();
};

// Each file mixes authored values with ones that must be ignored: hits, expertMode, gameSpeed,
// windSpeed and raining are all given here, yet must keep their defaults after loading.
TEST_F(StatusAssetsTest, AuthoredValuesLoadAndRunTimeFieldsAreNotTakenFromFiles) {
  Write("data/GameScore.json", R"({"SCORE_FOR_NORMAL_LANDING":6,"SCORE_FOR_GOOD_LANDING":11,)"
                               R"("SCORE_FOR_PERFECT_LANDING":30,"SCORE_FOR_HIT":-20,"hits":9})");
  Write("data/GameStatus.json",
        R"({"gameTime":90,"gameGoal":1,"gameScore":"GameScore","productivityDecreaseRate":0.05,)"
        R"("expertMode":true,"gameSpeed":3})");
  Write("data/Weather/Storm.json", R"({"cloudCoverage":3,"windSpeed":5,"raining":true})");
  Write("data/Timetables/Night.json",
        R"({"startTime":22,"skyStartSprite":"sky/dusk","skyEndSprite":null,)"
        R"("oceanTint":{"colorKeys":[{"color":{"r":0,"g":0.2,"b":0.4,"a":1},"time":0}],"alphaKeys":[]},)"
        R"("lightColor":{"colorKeys":[{"color":{"r":0,"g":1,"b":0,"a":1},"time":0}],"alphaKeys":[]}})");
  // The sprite name "sky/dusk" in the timetable leads to this file, by way of the art folder and
  // the .svg ending.
  Write("art/sky/dusk.svg", R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4">)SVG"
                            R"SVG(<rect width="4" height="4" fill="#203040"/></svg>)SVG");

  // The capture starts before the first load, so the final check for errors covers all the assets.
  LogCapture log;
  GameStatusSO* status = Resources::Load<GameStatusSO>("GameStatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->gameTime, 90);
  EXPECT_EQ(status->gameGoal, GameStatusSO::GameGoal::UnloadingCargo);
  EXPECT_FLOAT_EQ(status->productivityDecreaseRate, 0.05f);
  EXPECT_FALSE(status->expertMode);
  EXPECT_EQ(status->gameSpeed, 1);
  // The name in the status file must give the very object that a direct load gives. Comparing
  // pointers shows that assets are shared, so a change made through one is seen through the other.
  ASSERT_EQ(status->gameScore, Resources::Load<GameScoreSO>("GameScore"));
  EXPECT_EQ(status->gameScore->SCORE_FOR_NORMAL_LANDING, 6);
  EXPECT_EQ(status->gameScore->SCORE_FOR_GOOD_LANDING, 11);
  EXPECT_EQ(status->gameScore->SCORE_FOR_PERFECT_LANDING, 30);
  EXPECT_EQ(status->gameScore->SCORE_FOR_HIT, -20);
  EXPECT_EQ(status->gameScore->hits, 0);

  WeatherSO* storm = Resources::Load<WeatherSO>("Weather/Storm");
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(storm->cloudCoverage, WeatherSO::cloudCoverages::overcast);
  // The file says 5, and calm is what remains when that number is not taken over.
  EXPECT_EQ(storm->windSpeed, WeatherSO::windSpeeds::calm);
  EXPECT_FALSE(storm->raining);

  TimetableSO* night = Resources::Load<TimetableSO>("Timetables/Night");
  ASSERT_NE(night, nullptr);
  EXPECT_EQ(night->startTime, 22);
  ASSERT_NE(night->skyStartSprite, nullptr);
  EXPECT_EQ(night->skyStartSprite->name, "sky/dusk");
  EXPECT_FALSE(night->skyStartSprite->placeholder);
  // An explicit null in the file is a valid way to have no sprite, and it logs no error.
  EXPECT_EQ(night->skyEndSprite, nullptr);
  // A gradient with one colour key and no alpha keys is valid and gives that key's colour at any
  // progress, here read at 0.5 though the key is at 0.
  EXPECT_NEAR(night->oceanTint.Evaluate(0.5f).b, 0.4f, 1e-5f);
  EXPECT_NEAR(night->getGrayscaleLightColor(0.5f).r, 0.587f, 1e-5f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace qs
