// Whole runs of the program, headless, that show the menus at work in its trace: a shift played
// by the autopilot ends at game over with the score view open exactly once; Escape (from an
// input script) pauses the game until the mouse resumes it; the radio speaks the system's
// language unless --locale says otherwise; the UiSandbox answers Tab, typing and clicks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ui_templates.h"
#include "platform/content/localization.h"
#include "platform/loop/runtime.h"
#include "support/process.h"

namespace qs {
namespace {

struct GameRun {
  test::ProcessResult result;
  nlohmann::json summary;
  std::vector<nlohmann::json> trace;

  // Trace records that have every member given (as JSON values).
  std::vector<nlohmann::json> Where(const nlohmann::json& members) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : trace) {
      bool all = true;
      for (const auto& [k, v] : members.items()) all = all && r.contains(k) && r[k] == v;
      if (all) out.push_back(r);
    }
    return out;
  }
};

GameRun Play(std::vector<std::string> args, std::vector<std::string> env = {}, const std::string& script = "") {
  const std::string dir = test::MakeTempDir("qs_menus_");
  args.insert(args.end(), {"--headless", "--data-dir", dir + "/data", "--trace", dir + "/trace.jsonl", "--summary"});
  if (!script.empty()) {
    std::ofstream(dir + "/script.json") << script;
    args.insert(args.end(), {"--input-script", dir + "/script.json"});
  }
  test::RunOptions options;
  options.extraEnv = std::move(env);
  options.timeoutSeconds = 600;
  GameRun run;
  run.result = test::RunQuayside(args, options);
  EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
  run.summary = nlohmann::json::parse(test::LastLine(run.result.out), nullptr, false);
  std::istringstream lines(test::ReadFile(dir + "/trace.jsonl"));
  for (std::string line; std::getline(lines, line);) run.trace.push_back(nlohmann::json::parse(line));
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return run;
}

// The text of `key` in `locale`, as a run in that locale shows it.
std::string TextIn(const std::string& locale, const std::string& key) {
  Runtime rt;
  Localization::SetLocale(locale);
  return Localization::Text(key);
}

// The screen pixel (origin bottom-left) of a place on the 1080 x 1920 canvas in the headless
// 540 x 960 picture.
nlohmann::json Pixel(glm::vec2 ui) { return {{"x", 270 + ui.x * 0.5f}, {"y", 480 + ui.y * 0.5f}}; }

TEST(MenuRuns, AnAutopilotShiftEndsAtGameOverWithTheScoreViewOpenOnce) {
  const GameRun run = Play({"--scene", "Game", "--autopilot", "--seed", "5"});
  EXPECT_EQ(run.summary["gameManagerState"], "outgame");
  EXPECT_EQ(run.summary["status"], "ok");
  EXPECT_EQ(run.summary["errors"], 0);
  const auto opened = run.Where({{"actor", "ScoreView"}, {"state", "open"}});
  ASSERT_EQ(opened.size(), 1u);
  const auto timeIsUp = run.Where({{"radio", TextIn("en-US", "TimeIsUp")}});
  ASSERT_EQ(timeIsUp.size(), 1u);
  EXPECT_GT(opened[0]["frame"].get<int>(), timeIsUp[0]["frame"].get<int>()) << "after the last radio message";
  EXPECT_LE(run.summary["frames"].get<int>() - opened[0]["frame"].get<int>(), 2) << "the run ends as it opens";
  // Nothing else happens after it but the new best's report over it (no server here).
  for (const auto& r : run.trace) {
    if (r["frame"].get<int>() <= opened[0]["frame"].get<int>() || !r.contains("actor")) continue;
    EXPECT_TRUE(r["actor"] == "OverlayPopup" || r["actor"].get<std::string>().ends_with("Button")) << r.dump();
  }
  EXPECT_EQ(run.Where({{"actor", "OverlayPopup"}, {"state", "showMessage"}}).size(), 1u);
}

TEST(MenuRuns, EscapePausesTheShiftUntilTheMouseResumesIt) {
  // Escape a second into play, the resume button clicked two seconds of frames later.
  const nlohmann::json at = Pixel(ui_content::kPauseResumeAt);
  nlohmann::json script = nlohmann::json::array(
      {{{"frame", 60}, {"key", "escape"}, {"down", true}},
       {{"frame", 61}, {"key", "escape"}, {"down", false}},
       {{"frame", 180}, {"mouse", {{"x", at["x"]}, {"y", at["y"]}}}},
       {{"frame", 182}, {"mouse", {{"x", at["x"]}, {"y", at["y"]}, {"button", 0}, {"down", true}}}},
       {{"frame", 184}, {"mouse", {{"x", at["x"]}, {"y", at["y"]}, {"button", 0}, {"down", false}}}}});
  const GameRun run = Play({"--scene", "Game", "--seed", "3", "--frames", "300"}, {}, script.dump());
  EXPECT_EQ(run.summary["errors"], 0);
  const auto paused = run.Where({{"actor", "OverlayPopup"}, {"state", "showPause"}});
  const auto resumed = run.Where({{"actor", "OverlayPopup"}, {"state", "closed"}});
  ASSERT_EQ(paused.size(), 1u);
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(run.Where({{"actor", "ResumeButton"}, {"state", "Click"}}).size(), 1u);
  const int pausedFrames = resumed[0]["frame"].get<int>() - paused[0]["frame"].get<int>();
  EXPECT_GT(pausedFrames, 120);
  // Game time stood still for those frames.
  EXPECT_NEAR(run.summary["gameTime"].get<double>(), (300 - pausedFrames) / 60.0, 0.05);
  EXPECT_EQ(paused[0]["t"], resumed[0]["t"]);
}

TEST(MenuRuns, TheRadioSpeaksTheSystemsLanguageUnlessTheRunNamesALocale) {
  const std::string french = TextIn("fr-FR", "StartShift");
  const std::string spanish = TextIn("es-ES", "StartShift");
  const std::vector<std::string> fr{"LANG=fr_FR.UTF-8", "LC_ALL=", "LC_MESSAGES="};
  const GameRun system = Play({"--scene", "Game", "--seed", "3", "--frames", "240"}, fr);
  EXPECT_EQ(system.Where({{"radio", french}}).size(), 1u) << "French under LANG=fr_FR.UTF-8";
  const GameRun named = Play({"--scene", "Game", "--seed", "3", "--frames", "240", "--locale", "es-ES"}, fr);
  EXPECT_EQ(named.Where({{"radio", spanish}}).size(), 1u) << "--locale wins";
}

TEST(MenuRuns, TheUiSandboxAnswersTabTypingAndClicks) {
  // Tab four times from nothing, then into the name field (by a click), type, Return; then a
  // click on the message button and one on its close button.
  auto click = [](int frame, glm::vec2 ui) {
    const nlohmann::json p = Pixel(ui);
    return nlohmann::json::array(
        {{{"frame", frame}, {"mouse", {{"x", p["x"]}, {"y", p["y"]}}}},
         {{"frame", frame + 1}, {"mouse", {{"x", p["x"]}, {"y", p["y"]}, {"button", 0}, {"down", true}}}},
         {{"frame", frame + 2}, {"mouse", {{"x", p["x"]}, {"y", p["y"]}, {"button", 0}, {"down", false}}}}});
  };
  nlohmann::json script = nlohmann::json::array();
  for (int i = 0; i < 4; ++i) {
    script.push_back({{"frame", 60 + 6 * i}, {"key", "tab"}, {"down", true}});
    script.push_back({{"frame", 62 + 6 * i}, {"key", "tab"}, {"down", false}});
  }
  for (const auto& s : click(100, {250, 80})) script.push_back(s);  // the name field
  script.push_back({{"frame", 110}, {"text", "Ñoño Peña éçàù"}});
  script.push_back({{"frame", 112}, {"key", "return"}, {"down", true}});
  script.push_back({{"frame", 113}, {"key", "return"}, {"down", false}});
  for (const auto& s : click(140, {-210, -60})) script.push_back(s);  // the message button
  for (const auto& s : click(240, {0, -90})) script.push_back(s);     // the message's close button
  const GameRun run = Play({"--scene", "UiSandbox", "--frames", "340"}, {}, script.dump());
  EXPECT_EQ(run.summary["errors"], 0);

  std::vector<std::string> selected;
  for (const auto& r : run.Where({{"ui", "selected"}})) selected.push_back(r["object"]);
  ASSERT_GE(selected.size(), 4u);
  // Tab walks the enabled controls in hierarchy order: the header's music button first, then
  // the grid's buttons that are not disabled.
  EXPECT_EQ(std::vector<std::string>(selected.begin(), selected.begin() + 4),
            (std::vector<std::string>{"MusicButton", "Bubbleidle", "Bubbleselected", "Bubblepressed"}));
  const auto typed = run.Where({{"ui", "text"}, {"object", "NameField"}});
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0]["text"], "Ñoño Peña éçàù");
  EXPECT_EQ(run.Where({{"actor", "MessageButton"}, {"state", "Click"}}).size(), 1u);
  EXPECT_EQ(run.Where({{"actor", "OverlayPopup"}, {"state", "showMessage"}}).size(), 1u);
  EXPECT_EQ(run.Where({{"actor", "OverlayPopup"}, {"state", "closed"}}).size(), 1u);
}

}  // namespace
}  // namespace qs
