// Figures of a real game, run as the program runs it (RunApp, headless), once it has played for a
// while: the offscreen 540x960 frame of the heaviest weather (an overcast gale with rain), drawn
// through the copy path beside geometry only (the draw path before it). A steady frame's heap
// allocations are counted in steady_frame_bench.cpp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/app.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/render_system.h"

namespace qs {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough for the intro to be over, the weather at its caps and the first landings made.
constexpr int kWarmUpFrames = 1800;

// Plays the game headless with o until the warm-up is over, then hands the running runtime to
// measure (which runs its own frames), and ends the run.
void PlayThenMeasure(Options o, const std::function<void(Runtime&)>& measure) {
  char tmpl[] = "/tmp/qs_bench_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  o.headless = true;
  o.scene = "Game";
  o.dataDir = dir ? dir : "/tmp";
  o.frames = kWarmUpFrames + 1000000;  // ended by the hook
  Log::SetPrintLevel(LogLevel::Error);
  int frames = 0;
  bool measured = false;
  RunHooks hooks;
  hooks.nextFrameTime = [&]() -> std::optional<double> {
    if (++frames <= kWarmUpFrames) return kFrame;
    if (!measured) {
      measured = true;
      measure(Runtime::Current());
    }
    return std::nullopt;
  };
  RunApp(o, &hooks);
  if (dir) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
}

// The heaviest weather: the README's gale (overcast, rain, wind) in daylight.
Options Gale() {
  Options o;
  o.autopilot = true;
  o.seed = 214;
  o.weather = "overcast";
  o.timetable = 1;
  return o;
}

// The same frame drawn both ways in turn, on a game standing still (frames of no time), so both
// paths draw exactly the same list and share the machine's load alike: the time is the copy
// path's, geometry_only_ms the old path's.
void BM_HeaviestWeatherFrame(benchmark::State& state) {
  PlayThenMeasure(Gale(), [&](Runtime& rt) {
    RenderSystem* rs = rt.GetSystem<RenderSystem>();
    auto drawFrame = [&](bool geometryOnly) {
      rs->backend().SetGeometryOnly(geometryOnly);
      rs->RequestDraw();
      const auto from = std::chrono::steady_clock::now();
      rt.RunFrame(0.0);
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    drawFrame(true);  // textures rasterised and uploaded
    double geometrySeconds = 0;
    for (auto _ : state) {
      geometrySeconds += drawFrame(true);
      state.SetIterationTime(drawFrame(false));
    }
    rs->backend().SetGeometryOnly(false);
    state.counters["geometry_only_ms"] = geometrySeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(rs->lastDrawList().triangleCount());
    state.counters["batches"] = static_cast<double>(rs->lastDrawList().batches().size());
  });
}
BENCHMARK(BM_HeaviestWeatherFrame)->Unit(benchmark::kMillisecond)->Iterations(200)->UseManualTime();

}  // namespace
}  // namespace qs
