// Whole games played headless by the autopilot, through the real scene and physics.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.h"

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

TEST(GameWithAutopilot, ATwentyMinuteExpertGameCompletesShips) {
#ifdef QS_SANITIZER_BUILD
  // Twenty minutes of play take minutes under the sanitizers; the shorter games above already
  // run the same code there, and the plain build plays this one.
  GTEST_SKIP() << "played by the plain build";
#endif
  nlohmann::json s = Play({"--seed", "7", "--expert", "--seconds", "1200"});
  EXPECT_TRUE(s["gameStatus"]["expertMode"].get<bool>());
  EXPECT_GE(s["gameStatus"]["completedShips"].get<int>(), 2) << s.dump();
  EXPECT_EQ(s["errors"], 0);
}

TEST(GameWithAutopilot, TheSameSeedGivesTheSameTrace) {
  std::string dir = test::MakeTempDir("qs_trace_");
  for (const char* name : {"a", "b"}) {
    test::ProcessResult r = test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "11",
                                               "--seconds", "60", "--data-dir", dir + "/" + name, "--trace",
                                               dir + "/" + name + ".jsonl"});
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
  test::ProcessResult r = test::RunQuayside({"--headless", "--scene", "Game", "--seed", "5", "--timetable", "3",
                                             "--weather", "overcast", "--frames", "5", "--data-dir", dir, "--trace",
                                             dir + "/t.jsonl"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Start at 3"), std::string::npos) << r.err;
  std::string trace = test::ReadFile(dir + "/t.jsonl");
  EXPECT_NE(trace.find("\"weather\":{\"cloudCoverage\":3"), std::string::npos) << trace.substr(0, 400);

  test::ProcessResult bad = test::RunQuayside({"--headless", "--scene", "Game", "--weather", "monsoon", "--frames",
                                               "5", "--data-dir", dir, "--summary"});
  EXPECT_NE(bad.err.find("no weather preset 'monsoon'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace qs
