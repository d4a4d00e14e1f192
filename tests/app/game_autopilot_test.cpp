// Whole games played headless by the autopilot, through the real scene and physics.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

nlohmann::json Play(std::vector<std::string> extra) {
  std::string dir = test::MakeTempDir("qs_game_");
  std::vector<std::string> args{"--headless", "--scene", "Game", "--autopilot", "--data-dir", dir, "--summary"};
  args.insert(args.end(), extra.begin(), extra.end());
  test::ProcessResult r = test::RunQuayside(args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(test::LastLine(r.out));
}

void ExpectACompetentShift(const nlohmann::json& s) {
  EXPECT_EQ(s["gameManagerState"], "outgame");
  EXPECT_EQ(s["status"], "ok");
  EXPECT_EQ(s["errors"], 0);
  const auto& score = s["score"];
  int landings = score["normalDrops"].get<int>() + score["goodDrops"].get<int>() + score["perfectDrops"].get<int>();
  EXPECT_GE(landings, 10) << score.dump();
  EXPECT_GT(score["perfectDrops"].get<int>(), score["normalDrops"].get<int>()) << score.dump();
  EXPECT_LE(score["hits"].get<int>(), 2) << score.dump();
}

TEST(GameWithAutopilot, PlaysANormalLoadingShiftToTheEnd) { ExpectACompetentShift(Play({"--seed", "7"})); }

TEST(GameWithAutopilot, PlaysANormalUnloadingShiftToTheEnd) {
  ExpectACompetentShift(Play({"--seed", "7", "--goal", "unloading"}));
}

// The first frame on which the trace shows `event`; 0 when it never does.
long FrameOf(const std::string& trace, const std::string& event) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object() && entry.value("event", "") == event) return entry["frame"].get<long>();
  }
  return 0;
}

// The shift as it ships, met through a whole game: seed 7 starts on time in calm weather, so
// the game is over exactly two minutes (7200 frames) of play after it started, and the total
// counts the shipped points of each landing.
TEST(GameWithAutopilot, TheShippedShiftIsOverTwoMinutesAfterItStarts) {
  const test::TempFolder dir("qs_shipped_");
  test::ProcessResult r = test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "7",
                                             "--data-dir", dir.In("data"), "--trace", dir.In("t.jsonl"), "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string trace = test::ReadFile(dir.In("t.jsonl"));
  const long start = FrameOf(trace, "GameEvent_GameStart");
  ASSERT_GT(start, 0);
  EXPECT_EQ(FrameOf(trace, "GameEvent_GameOver") - start, 120 * 60);
  const nlohmann::json score = nlohmann::json::parse(test::LastLine(r.out))["score"];
  EXPECT_EQ(score["total"].get<int>(), 5 * score["normalDrops"].get<int>() + 10 * score["goodDrops"].get<int>() +
                                           25 * score["perfectDrops"].get<int>() - 15 * score["hits"].get<int>())
      << score.dump();
  EXPECT_GT(score["total"].get<int>(), 0);
}

// What seed 7 gives in twenty minutes of expert play: eight ships filled and sent out over
// seven shift changes, the game sped up to 2.371 and over when productivity ran out at frame
// 52784 (879.7 s). A change that means to change play updates these figures and says why.
TEST(GameWithAutopilot, ATwentyMinuteExpertGameCompletesShips) {
#ifdef QS_SANITIZER_BUILD
  // Twenty minutes of play take minutes under the sanitizers; the shorter games above already
  // run the same code there, and the plain build plays this one.
  GTEST_SKIP() << "played by the plain build";
#endif
  const test::TempFolder dir("qs_expert_");
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "7", "--expert", "--seconds", "1200",
                         "--data-dir", dir.In("data"), "--trace", dir.In("t.jsonl"), "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = nlohmann::json::parse(test::LastLine(r.out));
  const nlohmann::json& status = s["gameStatus"];
  EXPECT_TRUE(status["expertMode"].get<bool>());
  EXPECT_EQ(status["completedShips"], 8) << s.dump();
  EXPECT_EQ(status["gameSpeed"], 2.371) << s.dump();
  EXPECT_EQ(status["productivityLevel"], 0.0) << s.dump();
  EXPECT_EQ(s["score"],
            nlohmann::json::parse(R"({"normalDrops":3,"goodDrops":10,"perfectDrops":222,"hits":0,"total":5665})"))
      << s.dump();
  EXPECT_EQ(s["gameManagerState"], "outgame");
  EXPECT_EQ(s["errors"], 0);

  const std::string trace = test::ReadFile(dir.In("t.jsonl"));
  EXPECT_EQ(FrameOf(trace, "GameEvent_GameOver"), 52784);
  int shipsLeft = 0, shiftChanges = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    shipsLeft += line.find("\"GameEvent_ShipLeft\"") != std::string::npos;
    shiftChanges += line.find("\"GameEvent_ExpertModeShiftChange\"") != std::string::npos;
  }
  EXPECT_EQ(shipsLeft, 8);
  EXPECT_EQ(shiftChanges, 7);
}

TEST(GameWithAutopilot, TheSameSeedGivesTheSameTrace) {
  std::string dir = test::MakeTempDir("qs_trace_");
  for (const char* name : {"a", "b"}) {
    test::ProcessResult r =
        test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "11", "--seconds", "60",
                           "--data-dir", dir + "/" + name, "--trace", dir + "/" + name + ".jsonl"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::string a = test::ReadFile(dir + "/a.jsonl"), b = test::ReadFile(dir + "/b.jsonl");
  EXPECT_GT(a.size(), 1000u);
  EXPECT_EQ(a, b);
  for (const char* needle : {"\"actor\":\"GameManager\"", "\"actor\":\"Ship\"", "\"actor\":\"MuffiDriver\"",
                             "\"event\":\"GameEvent_Score\"", "\"radio\":", "\"weather\":"}) {
    EXPECT_NE(a.find(needle), std::string::npos) << needle;
  }
}

}  // namespace
}  // namespace qs

namespace qs {
namespace {

TEST(GameShiftChoice, TimetableAndWeatherFromTheCommandLine) {
  std::string dir = test::MakeTempDir("qs_choice_");
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--seed", "5", "--timetable", "3", "--weather", "overcast",
                         "--frames", "5", "--data-dir", dir, "--trace", dir + "/t.jsonl"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Start at 3"), std::string::npos) << r.err;
  std::string trace = test::ReadFile(dir + "/t.jsonl");
  EXPECT_NE(trace.find("\"weather\":{\"cloudCoverage\":3"), std::string::npos) << trace.substr(0, 400);

  test::ProcessResult bad = test::RunQuayside(
      {"--headless", "--scene", "Game", "--weather", "monsoon", "--frames", "5", "--data-dir", dir, "--summary"});
  EXPECT_NE(bad.err.find("no weather preset 'monsoon'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace qs
