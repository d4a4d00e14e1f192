// An expert unloading game played headless by the autopilot, checked on its trace:
// a ship leaves only once it has been unloaded at the berth, and every ship that leaves counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace qs {
namespace {

struct TraceLine {
  long frame = 0;
  std::string event;  // a game event's name, or ""
  std::string ship;   // the ship's new state, or ""
};

std::vector<TraceLine> ReadTrace(const std::string& text) {
  std::vector<TraceLine> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    TraceLine t;
    t.frame = j.value("frame", 0L);
    t.event = j.value("event", "");
    if (j.value("actor", "") == "Ship") t.ship = j.value("state", "");
    lines.push_back(t);
  }
  return lines;
}

TEST(ExpertUnloadingGame, ShipsLeaveEmptyFromTheBerthAndEachOneIsCounted) {
  const std::string dir = test::MakeTempDir("qs_expert_unloading_");
  const std::string trace = dir + "/trace.jsonl";
  // An expert player: the tutorials are behind them (an unloading game never ends the
  // tutorial, whose hints hold the crane at every visit to the ship).
  std::filesystem::create_directories(dir + "/data");
  std::ofstream(dir + "/data/profile.data") << R"({"highscore":600,"tutorialOn":false,"expertTutorialOn":false})";
  // Five minutes of play: the first ship is unloaded and replaced within them.
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--expert", "--goal", "unloading", "--autopilot", "--seed",
                         "7", "--seconds", "300", "--data-dir", dir + "/data", "--trace", trace, "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["errors"], 0) << r.err;

  const std::vector<TraceLine> lines = ReadTrace(test::ReadFile(trace));
  bool started = false;
  bool docked = false;
  int actionsSinceDocked = 0;
  int full = 0;
  int left = 0;
  int sailOuts = 0;
  std::string lastShipState;
  for (const TraceLine& t : lines) {
    if (t.event == "GameEvent_GameStart") started = true;
    if (t.event == "GameEvent_ShipDocked") {
      docked = true;
      actionsSinceDocked = 0;
    }
    if (t.event == "GameEvent_ActionOnShip") ++actionsSinceDocked;
    if (t.event == "GameEvent_ShipIsFull") {
      SCOPED_TRACE("frame " + std::to_string(t.frame));
      ++full;
      EXPECT_TRUE(started) << "the ship was sent away during the intro";
      EXPECT_TRUE(docked) << "the ship was sent away before it docked";
      // A ship to unload brings at least five containers in each of the seven bays, and each
      // one taken off is an action on the ship.
      EXPECT_GE(actionsSinceDocked, 35);
      docked = false;
    }
    if (t.event == "GameEvent_ShipLeft") ++left;
    if (!t.ship.empty()) {
      // A ship that starts to sail out does so until it has left.
      if (lastShipState == "SailOut") {
        EXPECT_EQ(t.ship, "SailIn") << "frame " << t.frame;
      }
      if (t.ship == "SailOut") ++sailOuts;
      lastShipState = t.ship;
    }
  }
  EXPECT_GE(full, 1);
  EXPECT_GE(left, full - 1);  // the last one may still be on its way out when the run ends
  EXPECT_EQ(sailOuts, full);
  EXPECT_EQ(summary["gameStatus"]["completedShips"].get<int>(), sailOuts);
}

}  // namespace
}  // namespace qs
