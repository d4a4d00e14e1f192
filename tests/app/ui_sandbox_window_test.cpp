// The UiSandbox in a real window under a virtual X display, played with xdotool as a player's
// mouse and keyboard would: a click on a button opens its popup and a click on the popup's
// button closes it; Tab walks the view's controls in order, the menu cursor with them; an
// accented name typed on Spanish and French keyboard layouts reaches the text field whole.
// Each step is checked in the trace the program writes. Skipped where Xvfb or xdotool is
// missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/running_game.h"
#include "support/virtual_display.h"

namespace qs {
namespace {

using test::RunningGame;

class UiSandboxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
    if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no xdotool";
    game = std::make_unique<RunningGame>(x, std::vector<std::string>{"--scene", "UiSandbox"});
    window = game->WaitForWindow();
    ASSERT_FALSE(window.empty()) << game->err();
    ASSERT_TRUE(game->WaitForFocus(window));
    // The first view has opened: the controls take input.
    ASSERT_TRUE(game->WaitForTrace({"\"actor\":\"Controls\"", "\"state\":\"execute\""})) << game->err();
    place = test::PlaceOfWindow(x, window);
  }
  void TearDown() override {
    if (!game) return;
    game->Terminate();
    const std::optional<int> exit = game->WaitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(exit.has_value()) << game->err();
    EXPECT_EQ(*exit, 0) << game->err();
    const nlohmann::json summary = nlohmann::json::parse(test::LastLine(game->out()), nullptr, false);
    EXPECT_EQ(summary["errors"], 0) << game->err();
  }
  void ClickAt(float uiX, float uiY) {
    const auto [px, py] = test::ScreenPointOf(place, uiX, uiY);
    ASSERT_TRUE(x.Run({"xdotool", "mousemove", "--sync", std::to_string(px), std::to_string(py)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(x.Run({"xdotool", "click", "1"}));
  }
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv{"xdotool", "key", "--delay", "120"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    ASSERT_TRUE(x.Run(argv));
  }
  // The objects the trace's selection lines name, in order.
  std::vector<std::string> Selections() const {
    std::vector<std::string> out;
    std::istringstream in(game->trace());
    for (std::string line; std::getline(in, line);) {
      const auto r = nlohmann::json::parse(line, nullptr, false);
      if (r.is_object() && r.value("ui", "") == "selected") out.push_back(r.value("object", ""));
    }
    return out;
  }

  test::VirtualDisplay x;
  std::unique_ptr<RunningGame> game;
  std::string window;
  test::WindowPlace place;
};

TEST_F(UiSandboxWindow, AClickOnAButtonOpensItsPopupAndTheMouseClosesIt) {
  ClickAt(-210, -60);  // "Message"
  EXPECT_TRUE(game->WaitForTrace({"\"actor\":\"MessageButton\"", "\"state\":\"Click\""})) << game->trace();
  EXPECT_TRUE(game->WaitForTrace({"\"actor\":\"OverlayPopup\"", "\"state\":\"showMessage\""})) << game->trace();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the panel slides in
  ClickAt(0, -90);                                               // its close button
  EXPECT_TRUE(game->WaitForTrace({"\"actor\":\"CloseButton\"", "\"state\":\"Click\""})) << game->trace();
  EXPECT_TRUE(game->WaitForTrace({"\"actor\":\"OverlayPopup\"", "\"state\":\"closed\""})) << game->trace();
}

TEST_F(UiSandboxWindow, TabWalksTheViewsControlsInOrderWithTheCursor) {
  Keys({"Tab", "Tab", "Tab", "Tab"});
  ASSERT_TRUE(game->WaitForTrace({"\"ui\":\"selected\"", "\"object\":\"Bubblepressed\""})) << game->trace();
  const std::vector<std::string> seen = Selections();
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 4),
            (std::vector<std::string>{"MusicButton", "Bubbleidle", "Bubbleselected", "Bubblepressed"}));
  // The cursor moved each look: the button it left is idle again, the one it reached selected.
  EXPECT_TRUE(game->WaitForTrace({"\"actor\":\"Bubbleselected\"", "\"state\":\"Idle\""})) << game->trace();
  EXPECT_TRUE(game->WaitForTrace({"\"actor\":\"Bubblepressed\"", "\"state\":\"Select\""})) << game->trace();
}

TEST_F(UiSandboxWindow, AnAccentedNameTypedOnSpanishAndFrenchLayoutsReachesTheField) {
  if (access("/usr/bin/setxkbmap", X_OK) != 0) GTEST_SKIP() << "no setxkbmap";
  ClickAt(250, 80);  // the name field
  ASSERT_TRUE(game->WaitForTrace({"\"ui\":\"selected\"", "\"object\":\"NameField\""})) << game->trace();
  // Each text on its own layout's keys (xdotool borrows a key for characters the layout lacks,
  // which X does not always deliver).
  // A game on a loaded machine may read the last keys after the next layout is set, and read
  // them on that layout (French ù came out as the US apostrophe): each layout stays a moment.
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); };
  ASSERT_TRUE(x.Run({"setxkbmap", "es"}));
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "40", "Ñoño Peña"}));
  settle();
  ASSERT_TRUE(x.Run({"setxkbmap", "fr"}));
  ASSERT_TRUE(x.Run({"xdotool", "type", "--delay", "40", " éçàù"}));
  settle();
  ASSERT_TRUE(x.Run({"setxkbmap", "us"}));
  Keys({"Return"});
  const auto typed = game->WaitForTrace({"\"ui\":\"text\"", "\"object\":\"NameField\""});
  ASSERT_TRUE(typed.has_value()) << game->trace();
  EXPECT_EQ(nlohmann::json::parse(*typed)["text"], "Ñoño Peña éçàù");
}

}  // namespace
}  // namespace qs
