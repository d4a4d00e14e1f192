// Costs of the menus: a frame of the UiSandbox (every look, the cursor, the wheel, the loop
// animations) with the selection walking through it, and a switch between two views there
// and back (four fades), counted in frames of work.
#include <benchmark/benchmark.h>

#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"
#include "platform/ui/event_system.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"

namespace qs {
namespace {

void BM_UiSandboxFrameWithTheSelectionWalking(benchmark::State& state) {
  Runtime rt;
  InputSystem& input = rt.AddSystem<InputSystem>();
  rt.LoadSceneNow("UiSandbox");
  for (int i = 0; i < 60; ++i) rt.RunFrame(1.0 / 60);
  int step = 0;
  for (auto _ : state) {
    // Tab every tenth frame: the cursor moves, two looks change, a sound starts.
    if (step % 10 == 0) input.InjectKeyDown(KeyCode::Tab);
    if (step % 10 == 1) input.InjectKeyUp(KeyCode::Tab);
    ++step;
    rt.RunFrame(1.0 / 60);
  }
}
BENCHMARK(BM_UiSandboxFrameWithTheSelectionWalking);

void BM_ViewSwitchThereAndBack(benchmark::State& state) {
  Runtime rt;
  rt.AddSystem<InputSystem>();
  rt.LoadSceneNow("UiSandbox");
  for (int i = 0; i < 60; ++i) rt.RunFrame(1.0 / 60);
  StateViewManager* svm = StateViewManager::instance();
  StateView* controls = svm->currentView();
  StateView* second = nullptr;
  for (StateView* v : FindObjectsOfType<StateView>()) {
    if (v->sceneObject().name() == "Second") second = v;
  }
  int frames = 0;
  for (auto _ : state) {
    for (StateView* target : {second, controls}) {
      svm->ShowStateView(target);
      do {
        rt.RunFrame(1.0 / 60);
        ++frames;
      } while (svm->currentState() != StateViewManagerState::idle);
    }
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ViewSwitchThereAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qs
