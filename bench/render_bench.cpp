// Cost of one drawn offscreen frame (the headless screenshot path): 2,000 sprites of SVG art,
// some tinted or faded, sorted and drawn by SDL's software renderer, optionally with 20 text
// labels on an overlay canvas.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

constexpr const char* kBox = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">
  <rect x="1" y="1" width="18" height="18" rx="2" fill="#c8502d" stroke="#5a2010" stroke-width="1"/>
  <rect x="3" y="8" width="14" height="3" fill="#ffffff" fill-opacity="0.6"/>
</svg>)SVG";

void BuildScene(int sprites, int labels) {
  auto& cam = NewObject("Camera").AddComponent<Camera>();
  cam.orthographicSize = 150;  // 3.2 pixels per unit: a 20-unit box is 64 pixels
  cam.transform().SetPosition({0, 0, -10});
  SpriteRef box = Sprites::FromSvg(kBox, "bench/box");
  for (int i = 0; i < sprites; ++i) {
    auto& r = NewObject("box").AddComponent<SpriteRenderer>();
    r.sprite = box;
    const float x = static_cast<float>((i * 37) % 160) - 80.0f;
    const float y = static_cast<float>((i * 53) % 280) - 140.0f;
    r.transform().SetPosition({x, y, static_cast<float>(-x)});
    if (i % 3 == 1) r.color = Color(0.6f, 0.8f, 1.0f);
    if (i % 3 == 2) r.color = Color(1, 1, 1, 0.7f);
    r.sortingOrder = i % 4;
  }
  if (labels == 0) return;
  SceneObject& canvas = Runtime::Current().scene().CreateObject<UiRect>("Canvas");
  canvas.AddComponent<Canvas>();
  for (int i = 0; i < labels; ++i) {
    SceneObject& o = Runtime::Current().scene().CreateObject<UiRect>("label", &canvas.transform());
    auto& rect = static_cast<UiRect&>(o.transform());
    rect.SetSizeDelta({900, 80});
    rect.SetAnchoredPosition({0, 860.0f - 90.0f * static_cast<float>(i)});
    auto& label = o.AddComponent<TextLabel>();
    label.text = "Container " + std::to_string(i + 1) + " landed: perfect é";
    label.fontSize = 48;
  }
}

void BM_OffscreenFrame(benchmark::State& state) {
  Runtime rt;
  auto& rs = rt.AddSystem<RenderSystem>();
  BuildScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  rs.RequestDraw();
  rt.RunFrame(1.0 / 60);  // first draw uploads textures and rasterises the text
  for (auto _ : state) {
    rs.RequestDraw();
    rt.RunFrame(1.0 / 60);
  }
  state.counters["triangles"] = static_cast<double>(rs.lastDrawList().triangleCount());
  state.counters["batches"] = static_cast<double>(rs.lastDrawList().batches().size());
}
BENCHMARK(BM_OffscreenFrame)->Args({2000, 0})->Args({2000, 20})->Unit(benchmark::kMillisecond);

// A headless frame nobody asked to draw: the renderers cost nothing.
void BM_UndrawnHeadlessFrame(benchmark::State& state) {
  Runtime rt;
  rt.AddSystem<RenderSystem>();
  BuildScene(2000, 0);
  for (auto _ : state) rt.RunFrame(1.0 / 60);
}
BENCHMARK(BM_UndrawnHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qs
