// --frame-stats FILE: the main thread's work per frame, as percentiles of the run's frames
// (nearest rank), written at the end of a run; a target that cannot be a file is refused first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/frame_stats.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

TEST(FrameStats, PercentilesAreTheNearestRankOfTheFrames) {
  FrameStats stats;
  // Add takes seconds and the results are in milliseconds. The times go in from longest to
  // shortest, so the percentiles cannot depend on the order of arrival.
  for (int ms = 100; ms >= 1; --ms) stats.Add(ms / 1000.0);  // any order
  // With 100 frames of 1 to 100 ms, the nearest rank for 50 is the 50th smallest, 50 ms.
  // Interpolating between neighbours would give 50.5 instead.
  EXPECT_DOUBLE_EQ(stats.PercentileMs(50), 50.0);
  EXPECT_DOUBLE_EQ(stats.PercentileMs(90), 90.0);
  EXPECT_DOUBLE_EQ(stats.PercentileMs(99), 99.0);
  EXPECT_DOUBLE_EQ(stats.PercentileMs(100), 100.0);
  const auto j = nlohmann::json::parse(stats.ToJson());
  EXPECT_EQ(j["frames"], 100);
  EXPECT_DOUBLE_EQ(j["p99"].get<double>(), 99.0);
  EXPECT_DOUBLE_EQ(j["max"].get<double>(), 100.0);
}

TEST(FrameStats, ARunWithoutFramesWritesZeros) {
  // No frame has a rank here, yet the output must still be valid JSON with its usual fields.
  const auto j = nlohmann::json::parse(FrameStats().ToJson());
  EXPECT_EQ(j["frames"], 0);
  EXPECT_EQ(j["p50"], 0.0);
  EXPECT_EQ(j["max"], 0.0);
}

TEST(FrameStatsRun, AHeadlessGameWritesOneFigureSetForAllItsFrames) {
  test::TempFolder dir("qs_frame_stats_");
  const std::string file = (dir.path() / "stats.json").string();
  test::ProcessResult r = test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "3", "--frames",
                                             "240", "--frame-stats", file, "--data-dir", (dir.path() / "d").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(file);
  const auto j = nlohmann::json::parse(in);
  // The count matches --frames exactly, so no frame is dropped or counted twice.
  EXPECT_EQ(j["frames"], 240);
  const double p50 = j["p50"], p90 = j["p90"], p99 = j["p99"], max = j["max"];
  // Real timings vary from machine to machine, so only their order is checked, and that some work
  // was measured.
  EXPECT_GT(p50, 0.0);
  EXPECT_LE(p50, p90);
  EXPECT_LE(p90, p99);
  EXPECT_LE(p99, max);
}

TEST(FrameStatsRun, ATargetThatCannotBeAFileIsRefusedBeforeTheRun) {
  test::TempFolder dir("qs_frame_stats_");
  // A folder already standing at the target path cannot be opened for writing as a file.
  fs::create_directories(dir.path() / "folder");
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--frames", "10", "--frame-stats",
                         (dir.path() / "folder").string(), "--data-dir", (dir.path() / "d").string()});
  // The exact code matters as well as the message, which must name the option at fault.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--frame-stats"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qs
