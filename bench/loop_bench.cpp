// Costs of the frame loop's core: a frame with many live routines, and an event raise.
#include <benchmark/benchmark.h>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// Never finishes, so the number of live routines stays the same through the whole measurement.
// Each resume costs one increment, which leaves the frame's time to the resuming itself; ticks
// must outlive the last frame run.
Routine Ticker(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame{};
  }
}

class Host : public Component {};

void BM_FrameWithLiveRoutines(benchmark::State& state) {
  Runtime rt;
  int ticks = 0;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& host = NewObject("host").AddComponent<Host>();
    host.StartRoutine(Ticker(&ticks));
  }
  for (auto _ : state) rt.RunFrame(1.0 / 60.0);
  state.counters["routines"] = count;
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_FrameWithLiveRoutines)->Arg(1000);

struct Listener {
  int calls = 0;
  // Adds the event's score instead of one, so the handler has to read the event it is given.
  void HandleScore(const GameEvent_Score& e) { calls += e.score; }
};

void BM_RaiseWithListeners(benchmark::State& state) {
  Runtime rt;  // the bus is its runtime's
  // Sized once and never grown: the subscriptions hold pointers to these elements, which a
  // reallocation would leave dangling.
  std::vector<Listener> listeners(static_cast<size_t>(state.range(0)));
  // Declared after the listeners and the runtime, so the subscriptions are destroyed first, while
  // both still exist.
  std::vector<ScopedListener> subscriptions;
  for (auto& l : listeners) subscriptions.emplace_back(&l, &Listener::HandleScore);
  GameEvent_Score e(1, 25, glm::vec3(0.0f));
  for (auto _ : state) EventBus::Raise(e);
  benchmark::DoNotOptimize(listeners[0].calls);
}
BENCHMARK(BM_RaiseWithListeners)->Arg(8);

}  // namespace
}  // namespace qs
