// The development shortcuts through the whole program: S pressed in a headless game sends
// the ship out only when the run was started with --dev-keys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace qs {
namespace {

// One run of the same script; shipsSentOut is the exact count expected in the trace and in the
// summary.
struct DevKeysCase {
  const char* name;
  bool devKeys;
  int shipsSentOut;
};

class DevKeysProgramTest : public ::testing::TestWithParam<DevKeysCase> {};

TEST_P(DevKeysProgramTest, TheSKeySendsTheShipOutOnlyWithTheSwitch) {
  const std::string dir = test::MakeTempDir("qs_dev_keys_");
  // Long after the first ship has docked (its sail-in takes five seconds).
  std::ofstream(dir + "/keys.json") << R"([{"frame": 600, "key": "s", "down": true},)"
                                    << R"( {"frame": 601, "key": "s", "down": false}])";
  // Both cases share these arguments, so the switch added below is the only difference in how they
  // run. Ending at frame 700 leaves 99 frames after the key's release for the ship to start
  // leaving.
  std::vector<std::string> args{"--headless",
                                "--scene",
                                "Game",
                                "--seed",
                                "3",
                                "--data-dir",
                                dir,
                                "--frames",
                                "700",
                                "--trace",
                                dir + "/trace.jsonl",
                                "--input-script",
                                dir + "/keys.json",
                                "--summary"};
  if (GetParam().devKeys) args.push_back("--dev-keys");
  test::ProcessResult r = test::RunQuayside(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // The departure is counted twice over, as the event that the ship is full and as the ship
  // entering its SailOut state, so an event that moves no ship is noticed.
  int full = 0;
  int left = 0;
  std::istringstream trace(test::ReadFile(dir + "/trace.jsonl"));
  for (std::string line; std::getline(trace, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    // Trace lines differ in their fields; the empty default lets those without an event, actor or
    // state pass uncounted.
    if (j.value("event", "") == "GameEvent_ShipIsFull") ++full;
    if (j.value("actor", "") == "Ship" && j.value("state", "") == "SailOut") ++left;
  }
  // Exact counts: one key press must send out one ship, not one for each frame it is held, and
  // without the switch none may leave.
  EXPECT_EQ(full, GetParam().shipsSentOut);
  EXPECT_EQ(left, GetParam().shipsSentOut);
  const nlohmann::json summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["gameStatus"]["completedShips"], GetParam().shipsSentOut) << summary.dump();
  EXPECT_EQ(summary["errors"], 0);
}

INSTANTIATE_TEST_SUITE_P(Runs, DevKeysProgramTest,
                         ::testing::Values(DevKeysCase{"ByDefault", false, 0}, DevKeysCase{"WithDevKeys", true, 1}),
                         [](const ::testing::TestParamInfo<DevKeysCase>& info) {
                           // This becomes part of the test's name, so it must be unique and hold
                           // only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qs
