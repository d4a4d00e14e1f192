// Costs of the interactive UI: a frame of a menu of buttons with the mouse moving over it (ray
// casts, enter and exit, colour fades), and placing a text field's caret in a long text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/input/input_system.h"
#include "platform/loop/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic_raycaster.h"
#include "platform/ui/standard_input_module.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

void BM_MenuFrameWithTheMouseMoving(benchmark::State& state) {
  Runtime rt;
  InputSystem& input = rt.AddSystem<InputSystem>();
  NewObject("EventSystem").AddComponent<EventSystem>().sceneObject().AddComponent<StandardInputModule>();
  SceneObject& canvas = rt.scene().CreateObject<UiRect>("Canvas");
  canvas.AddComponent<Canvas>().UpdateScreenLayout(540, 960);
  canvas.AddComponent<GraphicRaycaster>();
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    SceneObject& b = rt.scene().CreateObject<UiRect>("Button", &canvas.transform());
    auto& r = static_cast<UiRect&>(b.transform());
    r.SetSizeDelta({400, 60});
    r.SetAnchoredPosition({i % 2 == 0 ? -250.0f : 250.0f, 900.0f - 70.0f * static_cast<float>(i / 2)});
    b.AddComponent<UiImage>();
    b.AddComponent<Button>();
    SceneObject& label = rt.scene().CreateObject<UiRect>("Label", &b.transform());
    static_cast<UiRect&>(label.transform()).StretchToParent();
    label.AddComponent<TextLabel>().text = "Bouton " + std::to_string(i);
  }
  rt.RunFrame(1.0 / 60);
  int step = 0;
  for (auto _ : state) {
    // Down the screen and back, crossing a button every few frames.
    const float y = static_cast<float>((step++ * 7) % 960);
    input.InjectMousePosition({140.0f + static_cast<float>(step % 3) * 130.0f, y});
    rt.RunFrame(1.0 / 60);
  }
  state.counters["buttons"] = count;
}
BENCHMARK(BM_MenuFrameWithTheMouseMoving)->Arg(40);

void BM_CaretBoxInAThirtyTwoCharacterText(benchmark::State& state) {
  Runtime rt;
  SceneObject& canvas = rt.scene().CreateObject<UiRect>("Canvas");
  canvas.AddComponent<Canvas>().UpdateScreenLayout(540, 960);
  SceneObject& o = rt.scene().CreateObject<UiRect>("Text", &canvas.transform());
  static_cast<UiRect&>(o.transform()).SetSizeDelta({800, 100});
  TextLabel& label = o.AddComponent<TextLabel>();
  label.fontSize = 48;
  const std::string text = "Dársena de Nuestra Señora «Ça»";
  std::vector<size_t> boundaries;  // where carets stand: between characters
  for (size_t b = 0; b <= text.size(); ++b) {
    if (b == text.size() || (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) boundaries.push_back(b);
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(label.CaretBox(text, boundaries[i]));
    i = (i + 5) % boundaries.size();
  }
}
BENCHMARK(BM_CaretBoxInAThirtyTwoCharacterText);

}  // namespace
}  // namespace qs
