// The Game scene in a real window under a virtual X display: it opens, scripted keys move the
// spreader, and its picture matches the headless one.
#include <gtest/gtest.h>


#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/virtual_display.h"

namespace qs {
namespace {


TEST(GameWindow, OpensAndAScriptedKeyMovesTheSpreader) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  std::string dir = test::MakeTempDir("qs_gamewin_");
  // The game starts after the radio intro (about 10 s); then both arrows in turn are held,
  // so the spreader moves whichever way the vertical control is set.
  std::ofstream(dir + "/keys.json") << R"([{"frame": 700, "key": "down", "down": true},
      {"frame": 760, "key": "down", "down": false}, {"frame": 770, "key": "up", "down": true}])";
  auto run = [&](bool keys) {
    std::vector<std::string> args{"--scene", "Game", "--seed", "3", "--frames", "820", "--summary", "--data-dir",
                                  dir + (keys ? "/k" : "/n")};
    if (keys) args.insert(args.end(), {"--input-script", dir + "/keys.json"});
    test::ProcessResult r = test::RunQuayside(args, x.env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::json::parse(test::LastLine(r.out));
  };
  nlohmann::json still = run(false), moved = run(true);
  ASSERT_TRUE(still.contains("spreader") && moved.contains("spreader"));
  EXPECT_EQ(still["errors"], 0);
  EXPECT_GT(std::abs(moved["spreader"]["y"].get<double>() - still["spreader"]["y"].get<double>()), 5.0)
      << still.dump() << "\n" << moved.dump();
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
  std::string cmd = "/usr/bin/compare -metric PSNR " + dir + "/window.png " + dir + "/headless.png null: 2>" +
                    dir + "/psnr.txt";
  std::system(cmd.c_str());
  double psnr = std::atof(test::ReadFile(dir + "/psnr.txt").c_str());
  EXPECT_GT(psnr, 18.0) << "PSNR " << psnr;
}

}  // namespace
}  // namespace qs
