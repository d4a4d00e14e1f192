// A recorded shift played again with --verify, next to the live headless run it recorded: wall
// time of one whole shift (seed 7, the autopilot playing, 8,089 frames) each way.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/device/log.h"

namespace qs {
namespace {

enum class Way { Live = 0, LiveRecording = 1, Verify = 2 };

// Runs the program's RunApp with its one-line outputs (the verdict) sent nowhere.
int Quietly(const Options& o) {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  const int status = RunApp(o);
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  return status;
}

void BM_RecordedShift(benchmark::State& state) {
  const Way way = static_cast<Way>(state.range(0));
  char pattern[] = "/tmp/qs_verify_bench_XXXXXX";
  const std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
  Log::SetPrintLevel(LogLevel::Error);
  Options live;
  live.scene = "Game";
  live.headless = true;
  live.autopilot = true;
  live.seed = 7;
  live.dataDir = dir + "/data";
  if (way != Way::Live) live.record = dir + "/shift.json";
  Options verify;
  verify.verify = dir + "/shift.json";
  if (way == Way::Verify && RunApp(live) != 0) state.SkipWithError("the shift to verify was not recorded");
  int failures = 0;
  for (auto _ : state) failures += Quietly(way == Way::Verify ? verify : live) != 0;
  if (failures > 0) state.SkipWithError("a run failed");
  state.counters["wall_s_per_shift"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetLabel(way == Way::Live            ? "live, autopilot"
                 : way == Way::LiveRecording ? "live, autopilot, --record"
                                             : "--verify");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_RecordedShift)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qs
