// Runs of the game one after the other in one process, each in its own Runtime: a run finds
// nothing of the one before it (generators, assets and their counters, caches, the game-over
// flag, the trace's observers, the log's counts), so it plays a seeded shift exactly as a
// fresh program does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.h"
#include "app/command_line.h"
#include "platform/loop/runtime.h"
#include "support/process.h"

namespace qs {
namespace {

struct Played {
  int exitCode = -1;
  std::string trace;
  nlohmann::json summary;
};

std::vector<std::string> ShiftArgs(const std::string& dir, const std::string& name, std::vector<std::string> extra) {
  std::vector<std::string> args{"--headless", "--scene", "Game", "--autopilot", "--summary"};
  args.insert(args.end(), {"--data-dir", dir + "/" + name + "-data", "--trace", dir + "/" + name + ".jsonl"});
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// One run inside this process, as main() would make it.
Played PlayHere(const std::string& dir, const std::string& name, std::vector<std::string> extra) {
  const ParseResult parsed = ParseCommandLine(ShiftArgs(dir, name, std::move(extra)));
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  Played p;
  ::testing::internal::CaptureStdout();
  p.exitCode = RunApp(parsed.options);
  const std::string out = ::testing::internal::GetCapturedStdout();
  p.trace = test::ReadFile(dir + "/" + name + ".jsonl");
  p.summary = nlohmann::json::parse(test::LastLine(out), nullptr, false);
  return p;
}

Played PlayInAFreshProgram(const std::string& dir, const std::string& name, std::vector<std::string> extra) {
  test::ProcessResult r = test::RunQuayside(ShiftArgs(dir, name, std::move(extra)), test::RunOptions{{}, 0, 600});
  Played p;
  p.exitCode = r.exitCode;
  p.trace = test::ReadFile(dir + "/" + name + ".jsonl");
  p.summary = nlohmann::json::parse(test::LastLine(r.out), nullptr, false);
  return p;
}

TEST(OneWorldPerRuntime, SeededShiftsInOneProcessPlayAsInAFreshProgram) {
  const std::string dir = test::MakeTempDir("qs_runtimes_");
  const std::vector<std::string> shift = {"--seed", "7"};
  // A different game first: expert mode, a gale in the evening, cut off in the middle, so the
  // shared state and the generators are left far from where a fresh start has them.
  const Played other = PlayHere(
      dir, "other", {"--seed", "3", "--expert", "--seconds", "90", "--weather", "overcast", "--timetable", "2"});
  ASSERT_EQ(other.exitCode, 0);
  EXPECT_FALSE(Runtime::HasCurrent()) << "a run left its runtime current";

  const Played first = PlayHere(dir, "first", shift);
  const Played second = PlayHere(dir, "second", shift);
  const Played fresh = PlayInAFreshProgram(dir, "fresh", shift);
  ASSERT_EQ(first.exitCode, 0);
  ASSERT_EQ(second.exitCode, 0);
  ASSERT_EQ(fresh.exitCode, 0);

  // A whole shift, to its end.
  EXPECT_NE(fresh.trace.find("\"event\":\"GameEvent_GameOver\""), std::string::npos);
  EXPECT_EQ(fresh.summary["gameManagerState"], "outgame");
  EXPECT_EQ(fresh.summary["errors"], 0);
  // Frame for frame the same, and so is what the summary counted.
  EXPECT_EQ(first.trace, fresh.trace);
  EXPECT_EQ(second.trace, fresh.trace);
  EXPECT_EQ(first.summary, fresh.summary);
  EXPECT_EQ(second.summary, fresh.summary);
}

}  // namespace
}  // namespace qs
