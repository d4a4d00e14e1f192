// The whole loop, headless: the autopilot starts in the main menu as a new player, is welcomed,
// fills the profile in, plays, sees the score screen count up and goes back to the menu, three
// times (with a look at the rankings after the first); the summary lists the three games, the trace shows every view opening in that order,
// and the profile file ends with the name and the best of the three.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace qs {
namespace {

TEST(MenuLoop, ThreeGamesFromTheMenuAndBackEndWithoutErrors) {
  const std::string dir = test::MakeTempDir("qs_menu_loop_");
  test::RunOptions options;
  options.timeoutSeconds = 600;
  const test::ProcessResult run =
      test::RunQuayside({"--headless", "--autopilot", "--loops", "3", "--seed", "4", "--locale", "en-US", "--data-dir",
                         dir + "/data", "--trace", dir + "/trace.jsonl", "--summary"},
                        options);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto summary = nlohmann::json::parse(test::LastLine(run.out));
  EXPECT_EQ(summary["status"], "ok");
  EXPECT_EQ(summary["errors"], 0);
  EXPECT_EQ(summary["scene"], "MainMenu") << "it ends back in the menu";
  ASSERT_EQ(summary["games"].size(), 3u);
  int best = 0;
  for (const auto& g : summary["games"]) {
    EXPECT_GT(g["total"].get<int>(), 0);
    best = std::max(best, g["total"].get<int>());
    EXPECT_EQ(g["best"].get<int>(), best) << "the best so far, as the profile holds it after each game";
  }

  // The views as they opened.
  std::vector<std::string> opened;
  std::istringstream lines(test::ReadFile(dir + "/trace.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const auto r = nlohmann::json::parse(line);
    if (r.contains("actor") && r["state"] == "open") opened.push_back(r["actor"].get<std::string>());
  }
  const std::vector<std::string> loop = {"MainMenu", "Profile",   "MainMenu", "ScoreView", "MainMenu", "Ranking",
                                         "MainMenu", "ScoreView", "MainMenu", "ScoreView", "MainMenu"};
  EXPECT_EQ(opened, loop);

  const auto profile = nlohmann::json::parse(test::ReadFile(dir + "/data/profile.data"));
  EXPECT_EQ(profile["nickname"], "AUTOPILOT");
  EXPECT_EQ(profile["dockname"], "QUAY SEVEN");
  EXPECT_EQ(profile["country"], "Spain");
  EXPECT_EQ(profile["highscore"].get<int>(), best);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

TEST(MenuLoop, LoopsWithoutTheAutopilotAreRefused) {
  const test::ProcessResult run = test::RunQuayside({"--headless", "--loops", "2"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--loops goes with --autopilot"), std::string::npos) << run.err;
  EXPECT_EQ(test::RunQuayside({"--headless", "--autopilot", "--loops", "0"}).exitCode, 2);
}

}  // namespace
}  // namespace qs
