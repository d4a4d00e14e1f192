// The whole loop in a real window under a virtual X display, played with xdotool as a new
// player would: the welcome's OK, the profile typed in (a name with an accent on a Spanish
// layout), a country picked from the list with the keys, saved; Play, a shift played by hand
// (a short one: the assets' copy gives it 25 seconds), the score screen, its message closed,
// back to the menu. The profile file then holds the name, the country and the best score.
// Skipped where Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/main_menu_layout.h"
#include "support/process.h"
#include "support/running_game.h"
#include "support/virtual_display.h"

namespace qs {
namespace {

namespace fs = std::filesystem;
namespace M = main_menu_layout;
using test::RunningGame;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(MenuWindow, ANewPlayerGoesFromTheWelcomeThroughAHandPlayedShiftBackToTheMenu) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/setxkbmap", X_OK) != 0) GTEST_SKIP() << "no xdotool";
  // The shipped assets with a shorter shift.
  const std::string assets = test::MakeTempDir("qs_menu_window_assets_");
  fs::copy(QS_SOURCE_DIR "/assets", assets, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  {
    auto status = nlohmann::ordered_json::parse(test::ReadFile(assets + "/data/GameStatus.json"));
    status["gameTime"] = 25;
    std::ofstream(assets + "/data/GameStatus.json") << status.dump(2);
  }
  setenv("QUAYSIDE_ASSETS", assets.c_str(), 1);
  RunningGame game(x, {"--locale", "en-US", "--seed", "5"});
  unsetenv("QUAYSIDE_ASSETS");
  const std::string window = game.WaitForWindow();
  ASSERT_FALSE(window.empty()) << game.err();
  ASSERT_TRUE(game.WaitForFocus(window));
  const test::WindowPlace place = test::PlaceOfWindow(x, window);
  auto click = [&](glm::vec2 at) {
    const auto [px, py] = test::ScreenPointOf(place, at.x, at.y);
    ASSERT_TRUE(x.Run({"xdotool", "mousemove", "--sync", std::to_string(px), std::to_string(py)}));
    Pause(200);
    // As a hand clicks: the button stays down for some frames.
    ASSERT_TRUE(x.Run({"xdotool", "mousedown", "1"}));
    Pause(120);
    ASSERT_TRUE(x.Run({"xdotool", "mouseup", "1"}));
  };
  auto hold = [&x](const char* key, int ms) {
    x.Run({"xdotool", "keydown", key});
    Pause(ms);
    x.Run({"xdotool", "keyup", key});
  };
  auto waitFor = [&](const char* actor, const char* state, std::chrono::seconds timeout = std::chrono::seconds(20)) {
    return game
        .WaitForTrace({std::string("\"actor\":\"") + actor + "\"", std::string("\"state\":\"") + state + "\""}, timeout)
        .has_value();
  };

  // The welcome, then its OK.
  ASSERT_TRUE(waitFor("OverlayPopup", "showMessage")) << game.err();
  ASSERT_TRUE(waitFor("MainMenu", "execute"));
  Pause(1200);
  click({0, -90});
  ASSERT_TRUE(waitFor("Profile", "execute")) << game.trace();
  Pause(500);
  click(M::kNicknameAt);
  ASSERT_TRUE(x.Run({"setxkbmap", "es"}));
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "60", "Peña"}));
  ASSERT_TRUE(x.Run({"setxkbmap", "us"}));
  click(M::kDocknameAt);
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "60", "north quay"}));
  // The country list: open it, one down from Spain, pick.
  click(M::kCountryAt);
  Pause(600);
  hold("Down", 150);  // held for some frames: a tap shorter than a frame may never be seen
  Pause(400);
  hold("Return", 150);
  Pause(600);
  click(M::kSaveAt);
  ASSERT_TRUE(game.WaitForTrace({"\"actor\":\"MainMenu\"", "\"state\":\"open\""})) << game.trace();
  Pause(1500);
  click(M::kPlayAt);

  // The shift, by hand: down onto the trailer, up to the ship, over and down.
  ASSERT_TRUE(game.WaitForTrace({"GameEvent_GameStart"}, std::chrono::seconds(40))) << game.trace();
  hold("Up", 3000);
  hold("Down", 1500);
  hold("Left", 800);
  hold("Up", 2500);
  ASSERT_TRUE(waitFor("ScoreView", "execute", std::chrono::seconds(60))) << game.trace();
  Pause(2500);  // the card and the buttons slide in
  if (game.trace().find("\"actor\":\"OverlayPopup\",\"state\":\"showMessage\"", game.trace().find("ScoreView")) !=
      std::string::npos) {
    click({0, -90});  // the message that the new best was not sent (no server)
    Pause(1200);
  }
  click({230, -820});  // "Main menu"
  ASSERT_TRUE(game.WaitForTrace({"Loading scene MainMenu"}, std::chrono::seconds(1)) ||
              waitFor("MainMenu", "open", std::chrono::seconds(20)))
      << game.trace();
  Pause(1500);
  const auto profile = nlohmann::json::parse(test::ReadFile(game.dir() + "/data/profile.data"));
  game.Terminate();
  const std::optional<int> exit = game.WaitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(exit.has_value()) << game.err();
  EXPECT_EQ(*exit, 0) << game.err();
  const auto summary = nlohmann::json::parse(test::LastLine(game.out()));
  EXPECT_EQ(summary["errors"], 0) << game.err();
  EXPECT_EQ(summary["scene"], "MainMenu");
  EXPECT_EQ(profile["nickname"], "PEÑA");
  EXPECT_EQ(profile["dockname"], "NORTH QUAY");
  EXPECT_EQ(profile["country"], "Sweden");
  const int total = summary["score"]["total"].get<int>();
  EXPECT_EQ(profile["highscore"].get<int>(), std::clamp(total, 0, 9999)) << "the shift's " << total << " points";
  std::error_code ignored;
  fs::remove_all(assets, ignored);
}

}  // namespace
}  // namespace qs
