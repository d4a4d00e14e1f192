// A game in its steady state: after a warm-up, the frames of a headless shift (seed 7) with and
// without the autopilot, counted for heap allocations on the frame loop's thread
// (alloc_counter.h) and timed.
// Under callgrind only the measured frames are collected: valgrind --tool=callgrind
// --collect-atstart=no build/bench/quayside_bench --benchmark_filter=SteadyFrame
#include <benchmark/benchmark.h>

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "alloc_counter.h"
#include "app/app.h"
#include "platform/device/log.h"

namespace qs {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 1200;    // the intro, the first container moves, every picture drawn once
constexpr int kMeasuredFrames = 3600;  // a minute of play

void BM_SteadyFrame(benchmark::State& state) {
  const bool autopilot = state.range(0) == 1;
  char pattern[] = "/tmp/qs_steady_bench_XXXXXX";
  const char* dir = mkdtemp(pattern);
  Options o;
  o.scene = "Game";
  o.headless = true;
  o.autopilot = autopilot;
  o.seed = 7;
  o.locale = "en-US";
  o.dataDir = dir ? dir : "/tmp";
  Log::SetPrintLevel(LogLevel::Error);

  uint64_t allocations = 0;
  int allocatingFrames = 0;
  double seconds = 0;
  for (auto _ : state) {
    int frame = 0;
    uint64_t before = 0, measuredFrom = 0;
    std::chrono::steady_clock::time_point start;
    RunHooks hooks;
    // Called before each frame: the frame before it is over.
    hooks.nextFrameTime = [&]() -> std::optional<double> {
      const uint64_t now = bench::AllocationCount();
      if (frame > kWarmUpFrames) {
        if (now != before) ++allocatingFrames;
        before = now;
      }
      if (frame == kWarmUpFrames) {
        before = measuredFrom = now;
        CALLGRIND_START_INSTRUMENTATION;
        start = std::chrono::steady_clock::now();
      }
      if (frame == kWarmUpFrames + kMeasuredFrames) {
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CALLGRIND_STOP_INSTRUMENTATION;
        allocations += now - measuredFrom;
        return std::nullopt;
      }
      ++frame;
      return kFrame;
    };
    RunApp(o, &hooks);
  }
  const double frames = static_cast<double>(kMeasuredFrames) * static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["allocating_frames"] = allocatingFrames;
  state.counters["us_per_frame"] = seconds * 1e6 / frames;
  state.counters["game_s_per_wall_s"] = frames * kFrame / seconds;
  state.SetLabel(autopilot ? "autopilot" : "no input");
}
BENCHMARK(BM_SteadyFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qs
