// Whole headless games one after the other in one data folder, as a player plays them on one
// machine: what a game changes in the profile reaches the next game.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/localization.h"
#include "platform/loop/runtime.h"
#include "support/process.h"

namespace qs {
namespace {

// The radio texts of a trace, in order.
std::vector<std::string> RadioTexts(const std::string& trace) {
  std::vector<std::string> texts;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j.contains("radio")) texts.push_back(j["radio"].get<std::string>());
  }
  return texts;
}

bool Shows(const std::vector<std::string>& texts, const char* key) {
  const std::string text = Localization::Text(key);
  for (const std::string& t : texts) {
    if (t == text) return true;
  }
  return false;
}

TEST(ProfileAcrossGames, EachTutorialIsPlayedInOneGameOnly) {
  Runtime rt;  // the locale the texts are looked up in (the game's own: en-US)
  const std::string dir = test::MakeTempDir("qs_three_games_");
  std::vector<std::vector<std::string>> games;
  for (int game = 0; game < 3; ++game) {
    const std::string trace = dir + "/game" + std::to_string(game) + ".jsonl";
    // The first 40 s of each: the intro, and in the tutorial game the first load on the ship.
    test::ProcessResult r =
        test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "7", "--seconds", "40",
                           "--data-dir", dir + "/data", "--trace", trace, "--summary"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(test::LastLine(r.out))["errors"], 0) << r.err;
    games.push_back(RadioTexts(test::ReadFile(trace)));
  }
  // A first start: the tutorial game.
  EXPECT_TRUE(Shows(games[0], "TutorialHorizontal"));
  EXPECT_FALSE(Shows(games[0], "TutorialExpert1"));
  // The expert tutorial comes once, in the next game.
  EXPECT_FALSE(Shows(games[1], "TutorialHorizontal"));
  EXPECT_TRUE(Shows(games[1], "TutorialExpert1"));
  EXPECT_TRUE(Shows(games[1], "TutorialExpert2"));
  // And never again: this game is free to start late or be a campaign.
  EXPECT_FALSE(Shows(games[2], "TutorialHorizontal"));
  EXPECT_FALSE(Shows(games[2], "TutorialExpert1"));
  EXPECT_FALSE(Shows(games[2], "TutorialExpert2"));
  const std::string profile = test::ReadFile(dir + "/data/profile.data");
  EXPECT_NE(profile.find("\"tutorialOn\":false"), std::string::npos) << profile;
  EXPECT_NE(profile.find("\"expertTutorialOn\":false"), std::string::npos) << profile;
}

}  // namespace
}  // namespace qs
