// The Game scene in a real window under a virtual X display: it opens, scripted keys move the
// spreader, and its picture matches the headless one. Played as a player does (the program
// started on its own, keys and the mouse from the X server): the window opens inside a laptop's
// screen with its title bar, the first Escape opens the pause panel and a click on its resume
// button goes back to work.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/ui_templates.h"
#include "support/process.h"
#include "support/running_game.h"
#include "support/virtual_display.h"

namespace qs {
namespace {

using Clock = std::chrono::steady_clock;
using test::RunningGame;

// A window's picture on the screen and the window manager's frame around it, as X reports them.
struct ScreenPlace {
  int x = 0, y = 0, width = 0, height = 0;
  int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
};

ScreenPlace PlaceOf(const test::VirtualDisplay& x, const std::string& window) {
  ScreenPlace p;
  const test::WindowPlace picture = test::PlaceOfWindow(x, window);
  p.x = picture.x;
  p.y = picture.y;
  p.width = picture.width;
  p.height = picture.height;
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", set by a window manager.
  const std::string extents = x.Run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).value_or("");
  if (const size_t eq = extents.find('='); eq != std::string::npos) {
    std::istringstream in(extents.substr(eq + 1));
    char comma = 0;
    in >> p.frameLeft >> comma >> p.frameRight >> comma >> p.frameTop >> comma >> p.frameBottom;
  }
  return p;
}

// How far (in pixels, the larger of across and down) the framed window's centre is from the
// screen's, doubled.
int CentredOffBy(const ScreenPlace& p, int screenWidth, int screenHeight) {
  const int frameX = p.x - p.frameLeft, frameWidth = p.width + p.frameLeft + p.frameRight;
  const int frameY = p.y - p.frameTop, frameHeight = p.height + p.frameTop + p.frameBottom;
  return std::max(std::abs(2 * frameX + frameWidth - screenWidth), std::abs(2 * frameY + frameHeight - screenHeight));
}

std::string Describe(const ScreenPlace& p) {
  return std::to_string(p.width) + "x" + std::to_string(p.height) + " at " + std::to_string(p.x) + "," +
         std::to_string(p.y) + ", frame " + std::to_string(p.frameLeft) + "/" + std::to_string(p.frameRight) + "/" +
         std::to_string(p.frameTop) + "/" + std::to_string(p.frameBottom);
}

bool FramedInside(const ScreenPlace& p, int screenWidth, int screenHeight) {
  return p.width > 0 && p.x - p.frameLeft >= 0 && p.y - p.frameTop >= 0 &&
         p.x + p.width + p.frameRight <= screenWidth && p.y + p.height + p.frameBottom <= screenHeight;
}

TEST(GameWindow, OpensAndAScriptedKeyMovesTheSpreader) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  std::string dir = test::MakeTempDir("qs_gamewin_");
  // The game starts after the radio intro (about 10 s); then both arrows in turn are held,
  // so the spreader moves whichever way the vertical control is set.
  std::ofstream(dir + "/keys.json") << R"([{"frame": 700, "key": "down", "down": true},
      {"frame": 760, "key": "down", "down": false}, {"frame": 770, "key": "up", "down": true}])";
  auto run = [&](bool keys) {
    std::vector<std::string> args{
        "--scene", "Game", "--seed", "3", "--frames", "820", "--summary", "--data-dir", dir + (keys ? "/k" : "/n")};
    if (keys) args.insert(args.end(), {"--input-script", dir + "/keys.json"});
    test::ProcessResult r = test::RunQuayside(args, x.env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(test::LastLine(r.out));
  };
  nlohmann::json still = run(false), moved = run(true);
  ASSERT_TRUE(still.contains("spreader") && moved.contains("spreader"));
  EXPECT_EQ(still["errors"], 0);
  EXPECT_GT(std::abs(moved["spreader"]["y"].get<double>() - still["spreader"]["y"].get<double>()), 5.0)
      << still.dump() << "\n"
      << moved.dump();
}

TEST(GameWindow, TheWindowShowsWhatTheHeadlessRenderShows) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  if (access("/usr/bin/compare", X_OK) != 0) GTEST_SKIP() << "no ImageMagick compare";
  std::string dir = test::MakeTempDir("qs_gamecmp_");
  test::ProcessResult w = test::RunQuayside(
      {"--scene", "Game", "--seed", "3", "--screenshot", dir + "/window.png", "--at-frame", "30", "--data-dir", dir},
      x.env());
  ASSERT_EQ(w.exitCode, 0) << w.err;
  test::ProcessResult h = test::RunQuayside({"--headless", "--scene", "Game", "--seed", "3", "--screenshot",
                                             dir + "/headless.png", "--at-frame", "30", "--data-dir", dir});
  ASSERT_EQ(h.exitCode, 0) << h.err;
  EXPECT_EQ(test::PngSize(dir + "/window.png"), test::PngSize(dir + "/headless.png"));
  // The same harbour, drawn by two renderers at slightly different moments: close, not equal.
  std::string cmd =
      "/usr/bin/compare -metric PSNR " + dir + "/window.png " + dir + "/headless.png null: 2>" + dir + "/psnr.txt";
  std::system(cmd.c_str());
  double psnr = std::atof(test::ReadFile(dir + "/psnr.txt").c_str());
  EXPECT_GT(psnr, 18.0) << "PSNR " << psnr;
}

// On a 1366x768 laptop the 540x960 window would open 96 pixels above the screen, its title bar
// out of reach. It opens smaller, 9:16, and its framed window centred inside the screen.
void ExpectOpensInsideALaptopScreen(const test::VirtualDisplay& x) {
  RunningGame game(x, {"--scene", "Game", "--seed", "3"});
  const std::string window = game.WaitForWindow();
  ASSERT_FALSE(window.empty()) << game.err();
  // The game centres its framed window once the window manager has framed it, a moment after
  // it appears: wait for that place (without a manager it is there from the start).
  const int slack = 1;  // odd sizes cannot be centred to the pixel
  ScreenPlace place = PlaceOf(x, window);
  for (const auto end = Clock::now() + std::chrono::seconds(10);
       !(FramedInside(place, 1366, 768) && CentredOffBy(place, 1366, 768) <= slack) && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    place = PlaceOf(x, window);
  }
  EXPECT_TRUE(FramedInside(place, 1366, 768)) << Describe(place);
  EXPECT_LE(CentredOffBy(place, 1366, 768), slack) << "centred: " << Describe(place);
  EXPECT_EQ(place.width * 16, place.height * 9) << Describe(place);
  EXPECT_GE(place.height, 600) << "as large as fits, not a thumbnail: " << Describe(place);
}

TEST(GameWindow, OpensInsideALaptopScreen) {
  test::VirtualDisplay x(1366, 768);
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  ExpectOpensInsideALaptopScreen(x);
}

// The same with a window manager's title bar and borders around the picture.
TEST(GameWindow, OpensInsideALaptopScreenWithItsTitleBar) {
  test::VirtualDisplay x(1366, 768);
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  if (!x.StartWindowManager()) GTEST_SKIP() << "openbox is not installed: no window manager to frame the window";
  ExpectOpensInsideALaptopScreen(x);
}

// The first Escape of a run, typed on the X server's keyboard as soon as the window has the
// keyboard (the scene may still be starting), opens the pause panel once and stops the game's
// time; a click with the mouse on "Back to work" closes it and time runs again; the desktop's
// quit then ends the run cleanly. Each step is checked in the trace the game writes.
void ExpectEscapePausesAndTheMouseResumes(const test::VirtualDisplay& x) {
  RunningGame game(x, {"--scene", "Game", "--seed", "3"});
  const std::string window = game.WaitForWindow();
  ASSERT_FALSE(window.empty()) << game.err();
  ASSERT_TRUE(game.WaitForFocus(window)) << "the window never got the keyboard";
  ASSERT_TRUE(game.WaitForTrace({"\"actor\":\"GameManager\"", "\"state\":\"intro\""})) << game.err();
  // Held as a hand holds it until something happens: the pause request is Escape held when a
  // frame reads the keys, and a loaded machine may draw frames further apart than a tap lasts.
  ASSERT_TRUE(x.Run({"xdotool", "keydown", "Escape"}));
  const bool paused = game.WaitForTrace({"\"actor\":\"OverlayPopup\"", "showPause"}).has_value();
  ASSERT_TRUE(x.Run({"xdotool", "keyup", "Escape"}));
  ASSERT_TRUE(paused) << game.err() << game.trace();
  EXPECT_FALSE(game.WaitForExit(std::chrono::milliseconds(1200)).has_value()) << "Escape no longer quits";

  // The resume button is where the template puts it. The panel slides in for 0.75 s of frame
  // time, and a loaded machine's frames (each at most 0.1 s) can stretch that to seconds of real
  // time, so the player clicks again while the panel is still on its way, as players do.
  const test::WindowPlace place = test::PlaceOfWindow(x, window);
  const auto [px, py] = test::ScreenPointOf(place, ui_content::kPauseResumeAt.x, ui_content::kPauseResumeAt.y);
  ASSERT_TRUE(x.Run({"xdotool", "mousemove", "--sync", std::to_string(px), std::to_string(py)}));
  bool clicked = false;
  for (const auto end = Clock::now() + std::chrono::seconds(20); !clicked && Clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(x.Run({"xdotool", "click", "1"}));
    clicked = game.WaitForTrace({"\"actor\":\"ResumeButton\"", "\"state\":\"Click\""}, std::chrono::seconds(2))
                  .has_value();
  }
  EXPECT_TRUE(clicked) << "no click reached the resume button at " << px << "," << py << "\n" << game.trace();
  EXPECT_TRUE(game.WaitForTrace({"\"actor\":\"OverlayPopup\"", "\"state\":\"closed\""})) << game.trace();
  const std::string trace = game.trace();
  size_t pauses = 0;
  for (size_t at = trace.find("showPause"); at != std::string::npos; at = trace.find("showPause", at + 1)) ++pauses;
  EXPECT_EQ(pauses, 1u) << "one key press, one panel";

  game.Terminate();
  const std::optional<int> exit = game.WaitForExit(std::chrono::seconds(10));
  ASSERT_TRUE(exit.has_value()) << "still running ten seconds after the quit\n" << game.err();
  EXPECT_EQ(*exit, 0) << game.err();
  const nlohmann::json summary = nlohmann::json::parse(test::LastLine(game.out()));
  EXPECT_EQ(summary["status"], "ok");
  EXPECT_EQ(summary["errors"], 0) << game.err();
}

TEST(GameWindow, EscapePausesAndTheMouseResumes) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  ExpectEscapePausesAndTheMouseResumes(x);
}

// The same where a window manager, not SDL, gives the new window the keyboard.
TEST(GameWindow, EscapePausesAndTheMouseResumesUnderAWindowManager) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  if (!x.StartWindowManager()) GTEST_SKIP() << "openbox is not installed: no window manager to focus the window";
  ExpectEscapePausesAndTheMouseResumes(x);
}

// A shift played by hand in the real window, recorded: keys typed on the X server's keyboard
// and a swipe of the mouse while the game runs at the window's own pace. --verify plays the
// recording headless and yields the score the window's run printed.
TEST(GameWindow, AShiftPlayedByHandVerifiesToTheScoreItShowed) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  const std::string dir = test::MakeTempDir("qs_handplayed_");
  const std::string recording = dir + "/hand.json";
  nlohmann::json summary;
  {
    RunningGame game(x, {"--scene", "Game", "--seed", "5", "--seconds", "22", "--record", recording});
    const std::string window = game.WaitForWindow();
    ASSERT_FALSE(window.empty()) << game.err();
    ASSERT_TRUE(game.WaitForFocus(window)) << "the window never got the keyboard";
    auto hold = [&x](const char* key, int ms) {
      x.Run({"xdotool", "keydown", key});
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      x.Run({"xdotool", "keyup", key});
    };
    // After the radio's intro: down onto the trailer (up lowers, the profile's default), a
    // swipe upwards, then the other key.
    std::this_thread::sleep_for(std::chrono::seconds(9));
    hold("Up", 3000);
    x.Run({"xdotool", "mousemove", "--window", window, "270", "700", "mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.Run({"xdotool", "mousemove", "--window", window, "270", "500"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    x.Run({"xdotool", "mouseup", "1"});
    hold("Down", 1500);
    hold("Left", 800);
    const std::optional<int> exit = game.WaitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(exit.has_value()) << game.err();
    ASSERT_EQ(*exit, 0) << game.err();
    summary = nlohmann::json::parse(test::LastLine(game.out()));
  }
  const nlohmann::json recorded = nlohmann::json::parse(test::ReadFile(recording));
  const std::string timeline = recorded["timeline"].dump();
  EXPECT_NE(timeline.find(R"("key":"up")"), std::string::npos) << "the keys reached the game";
  EXPECT_NE(timeline.find(R"("button":0)"), std::string::npos) << "so did the mouse";

  test::ProcessResult verified = test::RunQuayside({"--verify", recording}, test::RunOptions{{}, 0, 120});
  ASSERT_EQ(verified.exitCode, 0) << verified.out << verified.err;
  const nlohmann::json line = nlohmann::json::parse(test::LastLine(verified.out));
  EXPECT_EQ(line["consistent"], true) << line.dump();
  EXPECT_EQ(line["score"], summary["score"]) << "the score the window showed";
  EXPECT_EQ(line["frames"], summary["frames"]);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qs
