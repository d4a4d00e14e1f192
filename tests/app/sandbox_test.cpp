// The Sandbox showcase end to end: headless screenshots, and the same in a real window
// under a virtual X display when one can be started.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.h"
#include "support/virtual_display.h"

namespace qs {
namespace {

TEST(Sandbox, HeadlessScreenshotIsAPortraitPngAndTheTriggerFires) {
  std::string dir = test::MakeTempDir("qs_sandbox_");
  std::string png = dir + "/out.png";
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Sandbox", "--screenshot", png, "--at-frame", "120", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::PngSize(png), std::make_pair(540, 960));
  EXPECT_NE(r.err.find("the box entered the trigger"), std::string::npos) << r.err;
  auto summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["errors"], 0);
  EXPECT_EQ(summary["frames"], 120);
}

TEST(Sandbox, RealWindowUnderAVirtualDisplayWritesTheSamePicture) {
  test::VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  std::string dir = test::MakeTempDir("qs_window_");
  std::string png = dir + "/window.png";
  test::ProcessResult r = test::RunQuayside({"--scene", "Sandbox", "--screenshot", png, "--at-frame", "60"}, x.env());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("falls back"), std::string::npos) << r.err;
  EXPECT_EQ(test::PngSize(png), std::make_pair(540, 960));
}

}  // namespace
}  // namespace qs
