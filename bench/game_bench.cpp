// A whole headless shift played by the autopilot: wall time per simulated minute and the
// process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "app/app.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

void BM_AutopilotShift(benchmark::State& state) {
  char tmpl[] = "/tmp/qs_bench_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  Options o;
  o.scene = "Game";
  o.headless = true;
  o.autopilot = true;
  o.seed = 7;
  o.dataDir = dir ? dir : "/tmp";
  if (state.range(0) == 1) {
    o.expert = true;
    o.seconds = 300.0;
  }
  Log::SetPrintLevel(LogLevel::Error);
  double simulated = 0;
  for (auto _ : state) {
    RunApp(o);
    simulated += o.seconds ? *o.seconds : 140.0;  // a normal shift is about 140 s with its intro
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["wall_s_per_sim_minute"] =
      benchmark::Counter(simulated / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetLabel(state.range(0) == 1 ? "expert, 5 minutes" : "normal shift");
}
BENCHMARK(BM_AutopilotShift)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qs
