/*
 * Checks the options at two levels: ParseCommandLine called directly, where a refusal is text in
 * the result's error, and the built program run as a child process, where the exit code, stdout
 * and stderr tell what happened. Runs with --summary print JSON as the last line of stdout, so
 * that line alone is parsed. The help test holds three lists together: the scenes registered in
 * this test binary, the --help text and the README. Its helpers turn text into sets, so order and
 * repeats do not count but a missing or extra name does.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/scene/template.h"
#include "support/process.h"

namespace qs {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  // One call can hold all of these because they agree with each other: --at-frame 120 comes with
  // --screenshot and lies within the 600 frames.
  ParseResult r = ParseCommandLine(
      {"--scene",    "Game", "--expert",   "--headless",     "--frames", "600",        "--seconds",    "2.5",
       "--seed",     "7",    "--data-dir", "/tmp/d",         "--trace",  "t.jsonl",    "--screenshot", "s.png",
       "--at-frame", "120",  "--summary",  "--input-script", "in.json",  "--dev-keys", "--locale",     "fr-FR"});
  // Stops the test on a failed parse, since the checks below dereference frames, seconds, seed and
  // atFrame.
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
  EXPECT_EQ(o.locale, "fr-FR");
  EXPECT_FALSE(ParseCommandLine({"--headless"}).options.devKeys);  // off unless asked for
}

TEST(CommandLine, RejectsBadInputWithAClearMessage) {
  struct Case {
    std::vector<std::string> args;
    // A fragment looked for anywhere in the error, so the wording around it may change freely.
    const char* mentions;
  };
  // Some rows need several options because the rule lies between them: frame 4 is too late only
  // because --frames is 3. The seed 99999999999 is more than 32 bits can hold (4294967295).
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
      {{"--locale", "fr"}, "--locale must be one of en-US, fr-FR, es-ES, not 'fr'"},
      {{"--locale", "de-DE"}, "not 'de-DE'"},
      {{"--locale", ""}, "--locale needs a value, not an empty one"},
      // Values that used to be taken and then quietly ignored or misread.
      {{"--seconds", "nan"}, "--seconds needs a finite number"},
      {{"--seconds", "inf"}, "--seconds needs a finite number"},
      {{"--seconds", "-1"}, "--seconds needs a finite number"},
      {{"--screenshot", "a.png", "--at-frame", "0"}, "--at-frame counts frames from 1"},
      {{"--frames", "3", "--screenshot", "a.png", "--at-frame", "4"}, "--at-frame 4 is after the run's last frame"},
      {{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
      {{"--scene", ""}, "--scene needs a value, not an empty one"},
      {{"--trace", ""}, "--trace needs a value, not an empty one"},
      {{"--input-script", ""}, "--input-script needs a value, not an empty one"},
      // A recording holds every choice of its run; these would make it another run.
      {{"--verify", "r.json", "--seed", "3"}, "--verify takes the run's choices from the recording"},
      {{"--verify", "r.json", "--autopilot"}, "--verify takes the run's choices from the recording"},
      {{"--verify", "r.json", "--data-dir", "/tmp/d"}, "--verify takes the run's choices from the recording"},
      {{"--record", "r.json", "--replay", "P0Input.json"}, "--record cannot go with --replay"},
      {{"--record", ""}, "--record needs a value, not an empty one"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseCommandLine(c.args);
    // Input that is wrongly accepted leaves an empty error, in which no fragment is found, so that
    // fails its row too. The rows after a failure still run.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << ": " << r.error;
  }
}

TEST(Program, HeadlessRunOfAnEmptySceneReportsItsSummary) {
  test::ProcessResult r = test::RunQuayside({"--headless", "--frames", "600", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["frames"], 600);
  // 600 frames at 60 a second make 10 s; the tolerance leaves room for floating-point rounding.
  EXPECT_NEAR(summary["gameTime"].get<double>(), 10.0, 1e-6);
  EXPECT_EQ(summary["errors"], 0);
}

TEST(Program, StopsAfterSecondsOfGameTime) {
  test::ProcessResult r = test::RunQuayside({"--headless", "--seconds", "1.5", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto summary = nlohmann::json::parse(test::LastLine(r.out));
  // 1.5 s at 60 frames a second is 90 frames.
  EXPECT_EQ(summary["frames"], 90);
}

TEST(Program, HelpVersionAndBadOptions) {
  test::ProcessResult help = test::RunQuayside({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  EXPECT_NE(help.out.find("--dev-keys"), std::string::npos);
  test::ProcessResult version = test::RunQuayside({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(version.out.rfind("Quayside ", 0), 0u);
  test::ProcessResult bad = test::RunQuayside({"--headless", "--scene", "Atlantis"});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.err.find("Atlantis"), std::string::npos);
}

std::set<std::string> Quoted(const std::string& text) {
  std::set<std::string> out;
  // Letters only: a scene name with a digit, space or underscore would not be picked up and the
  // sets would differ.
  static const std::regex quoted("\"([A-Za-z]+)\"");
  for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) out.insert((*it)[1]);
  return out;
}

std::string LineWith(const std::string& text, const std::string& needle) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(needle) != std::string::npos) return line;
  }
  // Quoted turns this into an empty set, so a missing line fails against the registered names.
  return "";
}

// Collects the options in the first column of each line that starts with linePrefix. Options
// mentioned in a description do not count.
std::set<std::string> OptionsIn(const std::string& text, const std::string& linePrefix) {
  std::set<std::string> out;
  // Capitals end the match, so "--scene NAME" yields "--scene" without its placeholder.
  static const std::regex option("--[a-z-]+");
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(linePrefix, 0) != 0) continue;
    // The README's columns are split by " | ", the help's by two spaces. The search starts after
    // the prefix because the help's prefix itself begins with two spaces and would otherwise match
    // at once. "  --frames N  text" is cut to "  --frames N"; a line without a second column is
    // kept whole.
    const std::string first = line.substr(0, line.find(linePrefix == "| `--" ? " | " : "  ", linePrefix.size()));
    for (std::sregex_iterator it(first.begin(), first.end(), option), end; it != end; ++it) out.insert(it->str());
  }
  return out;
}

TEST(ProgramHelp, OffersExactlyTheRegisteredScenesAndTheReadmeAgrees) {
  const std::vector<std::string> names = SceneRegistry::Names();
  const std::set<std::string> registered(names.begin(), names.end());
  // With no scenes registered, empty sets would agree with each other and prove nothing.
  ASSERT_FALSE(registered.empty());
  test::ProcessResult help = test::RunQuayside({"--help"});
  ASSERT_EQ(help.exitCode, 0);
  EXPECT_EQ(Quoted(LineWith(help.out, "--scene NAME")), registered) << help.out;
  // Holds both ways: the help mentions MainMenu if it is registered and must not if it is not.
  EXPECT_EQ(help.out.find("MainMenu") != std::string::npos, registered.count("MainMenu") == 1);

  const std::string readme = test::ReadFile(QS_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  EXPECT_EQ(Quoted(LineWith(readme, "| `--scene NAME`")), registered);
  // The README's option table and --help list the same options.
  EXPECT_EQ(OptionsIn(readme, "| `--"), OptionsIn(help.out, "  --"));
  // Two empty sets would pass the comparison above; this shows that options really were found.
  EXPECT_EQ(OptionsIn(help.out, "  --").count("--at-frame"), 1u);
}

}  // namespace
}  // namespace qs
