// A game in its steady state: after a warm-up, the frames of a headless shift (seed 7) with and
// without the autopilot, counted for heap allocations on the frame loop's thread and timed.
// Under callgrind only the measured frames are collected: valgrind --tool=callgrind
// --collect-atstart=no build/bench/quayside_bench --benchmark_filter=SteadyFrame
#include <benchmark/benchmark.h>

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "app/app.h"
#include "platform/device/log.h"

namespace {

// Counts allocations made by the thread that set it (the frame loop's), not by the worker pool
// or the audio mixer.
thread_local bool t_counting = false;
thread_local uint64_t t_allocations = 0;

void* Allocate(std::size_t size) {
  if (t_counting) ++t_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  if (t_counting) ++t_allocations;
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (t_counting) ++t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (t_counting) ++t_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
    uint64_t before = 0;
    std::chrono::steady_clock::time_point start;
    RunHooks hooks;
    // Called before each frame: the frame before it is over.
    hooks.nextFrameTime = [&]() -> std::optional<double> {
      if (frame > kWarmUpFrames) {
        if (t_allocations != before) ++allocatingFrames;
        before = t_allocations;
      }
      if (frame == kWarmUpFrames) {
        t_allocations = before = 0;
        t_counting = true;
        CALLGRIND_START_INSTRUMENTATION;
        start = std::chrono::steady_clock::now();
      }
      if (frame == kWarmUpFrames + kMeasuredFrames) {
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        CALLGRIND_STOP_INSTRUMENTATION;
        t_counting = false;
        allocations += t_allocations;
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
