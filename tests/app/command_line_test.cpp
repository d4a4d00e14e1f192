#include "app/command_line.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace qs {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  ParseResult r = ParseCommandLine({"--scene", "Game", "--expert", "--headless", "--frames", "600", "--seconds", "2.5",
                                    "--seed", "7", "--data-dir", "/tmp/d", "--trace", "t.jsonl", "--screenshot",
                                    "s.png", "--at-frame", "120", "--summary", "--input-script", "in.json",
                                    "--dev-keys"});
  ASSERT_EQ(r.error, "");
  const Options& o = r.options;
  EXPECT_EQ(o.scene, "Game");
  EXPECT_TRUE(o.expert && o.headless && o.summary);
  EXPECT_EQ(*o.frames, 600);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_EQ(*o.seed, 7u);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(*o.atFrame, 120);
  EXPECT_EQ(o.inputScript, "in.json");
  EXPECT_TRUE(o.devKeys);
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options.devKeys);  // off unless asked for
}

TEST(CommandLine, RejectsBadInputWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames", "-3"}, "whole number"},
      {{"--seconds", "x"}, "number of seconds"},
      {{"--seed", "99999999999"}, "--seed"},
      {{"--goal", "sideways"}, "loading or unloading"},
      {{"--screenshot", "a.png"}, "--at-frame"},
      {{"--at-frame", "3"}, "--screenshot"},
      {{"--fly"}, "unknown option '--fly'"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseCommandLine(c.args);
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
  }
}

TEST(Program, HeadlessRunOfAnEmptySceneReportsItsSummary) {
  test::ProcessResult r = test::RunQuayside({"--headless", "--frames", "600", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["frames"], 600);
  EXPECT_NEAR(summary["gameTime"].get<double>(), 10.0, 1e-6);
  EXPECT_EQ(summary["errors"], 0);
}

TEST(Program, StopsAfterSecondsOfGameTime) {
  test::ProcessResult r = test::RunQuayside({"--headless", "--seconds", "1.5", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["frames"], 90);
}

TEST(Program, HelpVersionAndBadOptions) {
  test::ProcessResult help = test::RunQuayside({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--dev-keys"), std::string::npos);
  test::ProcessResult version = test::RunQuayside({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("Quayside ", 0), 0u);
  test::ProcessResult bad = test::RunQuayside({"--headless", "--scene", "Atlantis"});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.err.find("Atlantis"), std::string::npos);
}

}  // namespace
}  // namespace qs
