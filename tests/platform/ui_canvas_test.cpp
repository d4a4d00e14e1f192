// Canvases: scaling from the reference resolution, the overlay's layout in screen pixels, the
// drawing walk (hierarchy order, inactive objects skipped), and both render modes end to end
// through the offscreen renderer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

// Tests canvases in three layers, each closer to the screen. The scaler is checked alone, as a
// function from screen size to scale. CanvasTest then builds small trees of rectangles in a
// Runtime and reads their corners or the quads of a DrawList, with no renderer involved.
// CanvasRenderTest adds an offscreen renderer to the same runtime and reads single pixels after a
// frame. RectOf casts the transform without a check, so it may only be given objects created with
// a UiRect.
UiRect& RectOf(SceneObject& o) { return static_cast<UiRect&>(o.transform()); }

struct ScaleCase {
  const char* name;
  CanvasScaler scaler;
  glm::vec2 screen;
  float expected;
};

CanvasScaler Scaler(ScreenMatchMode mode, float match = 0) {
  CanvasScaler s;
  s.screenMatchMode = mode;
  s.matchWidthOrHeight = match;
  return s;
}

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, ScalesTheReferenceResolutionToTheScreen) {
  const ScaleCase& c = GetParam();
  // A 1080 x 1080 screen against the 1080 x 1920 reference has the ratios 1 and 0.5625: Expand
  // takes the smaller, Shrink the larger. At 1080 x 960 the ratios are 1 and 0.5, and a match of
  // 0.5 gives their geometric mean, 0.7071, not the average 0.75.
  EXPECT_NEAR(c.scaler.ScaleFor(c.screen), c.expected, 1e-4f);
}

// The factor is used as it is, whatever the screen: 2 stays 2 at 540 x 960, where scaling from the
// reference would give 0.5.
CanvasScaler ConstantPixels(float factor) {
  CanvasScaler s;
  s.uiScaleMode = UiScaleMode::ConstantPixelSize;
  s.scaleFactor = factor;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasScale,
    ::testing::Values(ScaleCase{"default_window", CanvasScaler{}, {540, 960}, 0.5f},
                      ScaleCase{"reference", CanvasScaler{}, {1080, 1920}, 1.0f},
                      // A wider screen than 9:16: the smaller scale keeps the whole layout visible.
                      ScaleCase{"expand_square", Scaler(ScreenMatchMode::Expand), {1080, 1080}, 0.5625f},
                      ScaleCase{"shrink_square", Scaler(ScreenMatchMode::Shrink), {1080, 1080}, 1.0f},
                      ScaleCase{"match_width", Scaler(ScreenMatchMode::MatchWidthOrHeight, 0), {1080, 960}, 1.0f},
                      ScaleCase{"match_height", Scaler(ScreenMatchMode::MatchWidthOrHeight, 1), {1080, 960}, 0.5f},
                      ScaleCase{
                          "match_between", Scaler(ScreenMatchMode::MatchWidthOrHeight, 0.5f), {1080, 960}, 0.70710678f},
                      ScaleCase{"constant_pixels", ConstantPixels(2), {540, 960}, 2.0f},
                      ScaleCase{"empty_screen", CanvasScaler{}, {0, 0}, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

class CanvasTest : public ::testing::Test {
 protected:
  SceneObject& MakeCanvas(const char* name = "Canvas") {
    SceneObject& o = rt.scene().CreateObject<UiRect>(name);
    o.AddComponent<Canvas>();
    return o;
  }
  SceneObject& Box(const char* name, Transform& parent, const Color& color) {
    SceneObject& o = rt.scene().CreateObject<UiRect>(name, &parent);
    o.AddComponent<UiImage>().color = color;
    return o;
  }
  // Colours of the quads in a list, in drawing order.
  static std::vector<Color> QuadColors(const DrawList& list) {
    std::vector<Color> out;
    for (auto& b : list.batches()) {
      // Counts on four vertices per image and lets the first one speak for the quad's colour. An
      // image drawn with more vertices would be listed several times.
      for (size_t i = 0; i < b.vertices.size(); i += 4) out.push_back(b.vertices[i].color);
    }
    return out;
  }
  Runtime rt;
};

TEST_F(CanvasTest, OverlayFillsTheScreenInReferenceUnits) {
  SceneObject& canvasObj = MakeCanvas();
  Canvas& canvas = *canvasObj.GetComponent<Canvas>();
  canvas.UpdateScreenLayout(540, 960);
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  // The screen divided by the scale: 540 / 0.5 by 960 / 0.5.
  EXPECT_EQ(RectOf(canvasObj).rect().size(), glm::vec2(1080, 1920));

  UiRect& bar = RectOf(rt.scene().CreateObject<UiRect>("TopBar", &canvasObj.transform()));
  bar.SetAnchors({0, 1}, {1, 1});
  bar.SetPivot({0.5f, 1});
  // Between stretched anchors the 0 means exactly as wide as the parent. The 200 units are 100
  // pixels at scale 0.5, so the bar's bottom lies at 960 - 100 = 860.
  bar.SetSizeDelta({0, 200});
  bar.SetAnchoredPosition({0, 0});
  auto corners = bar.GetWorldCorners();  // screen pixels, origin bottom-left
  EXPECT_NEAR(corners[0].x, 0, 1e-3);
  EXPECT_NEAR(corners[0].y, 860, 1e-3);
  EXPECT_NEAR(corners[2].x, 540, 1e-3);
  EXPECT_NEAR(corners[2].y, 960, 1e-3);
  auto inCanvas = bar.GetCanvasCorners();  // reference units from the screen's centre
  EXPECT_NEAR(inCanvas[0].x, -540, 1e-3);
  // The top is 960 units above the centre, and the bar hangs 200 down from it.
  EXPECT_NEAR(inCanvas[0].y, 760, 1e-3);
  EXPECT_NEAR(inCanvas[2].y, 960, 1e-3);

  // A wider game area: the reference fits by height, the bar still spans the whole top.
  canvas.UpdateScreenLayout(1080, 960);
  // The corners are a copy, so they are fetched again after the new layout. The scale stays at
  // 0.5, the smaller of 1 and 0.5, which makes the canvas 2160 units wide and keeps the bar's
  // bottom at 860.
  corners = bar.GetWorldCorners();
  EXPECT_NEAR(corners[2].x, 1080, 1e-3);
  EXPECT_NEAR(corners[0].y, 860, 1e-3);
}

TEST_F(CanvasTest, DrawsInHierarchyOrderSkippingInactiveObjects) {
  SceneObject& canvasObj = MakeCanvas();
  Transform& root = canvasObj.transform();
  SceneObject& a = Box("A", root, Color::red);
  Box("A1", a.transform(), Color::green);
  SceneObject& b = Box("B", root, Color::blue);
  Box("B1", b.transform(), Color::cyan);
  // Deactivating the object takes its child B1 out of the drawing as well, unlike disabling only
  // the graphic, as done for C below.
  b.SetActive(false);
  SceneObject& c = Box("C", root, Color::white);
  Box("C1", c.transform(), Color::yellow);
  c.GetComponent<UiImage>()->SetEnabled(false);  // a disabled graphic still lets its children draw

  DrawList list;
  canvasObj.GetComponent<Canvas>()->DrawOverlay(list, 540, 960);
  EXPECT_EQ(QuadColors(list), (std::vector<Color>{Color::red, Color::green, Color::yellow}));

  // A moves behind C with its whole subtree, so green still follows red directly.
  a.transform().SetAsLastSibling();
  list.Clear();
  canvasObj.GetComponent<Canvas>()->DrawOverlay(list, 540, 960);
  EXPECT_EQ(QuadColors(list), (std::vector<Color>{Color::yellow, Color::red, Color::green}));
}

TEST_F(CanvasTest, OverlayQuadLandsInWindowPixelsWithYDown) {
  SceneObject& canvasObj = MakeCanvas();
  SceneObject& box = Box("Box", canvasObj.transform(), Color::red);
  UiRect& r = RectOf(box);
  r.SetAnchors({0, 1}, {0, 1});  // top-left corner, 100 x 100 units
  r.SetPivot({0, 1});
  r.SetSizeDelta({100, 100});
  r.SetAnchoredPosition({0, 0});

  DrawList list;
  canvasObj.GetComponent<Canvas>()->DrawOverlay(list, 540, 960);
  ASSERT_EQ(list.batches().size(), 1u);
  // Starts inverted, so that the first vertex replaces both limits.
  glm::vec2 mn(1e9f), mx(-1e9f);
  for (auto& v : list.batches()[0].vertices) {
    mn = glm::min(mn, v.position);
    mx = glm::max(mx, v.position);
  }
  // The box sits in the top-left corner and is 100 units, or 50 pixels, wide. With y pointing up
  // it would span 910 to 960 instead.
  EXPECT_EQ(mn, glm::vec2(0, 0));
  EXPECT_EQ(mx, glm::vec2(50, 50));
}

class CanvasRenderTest : public CanvasTest {
 protected:
  CanvasRenderTest() : render(rt.AddSystem<RenderSystem>(RenderOutput::Offscreen, 540, 960)) {}
  // Draws a new frame on each call, so changes made between two calls show up. The top byte is
  // masked off, leaving 0xRRGGBB. If no picture came back, the test is marked as failed and 0 is
  // returned instead of reading from an empty image.
  uint32_t PixelAt(int x, int y) {
    render.RequestDraw();
    rt.RunFrame(1.0 / 60);
    Image frame;
    EXPECT_TRUE(render.ReadFrame(frame));
    if (frame.width == 0) return 0;
    return frame.at(x, y) & 0xFFFFFFu;
  }
  RenderSystem& render;
};

TEST_F(CanvasRenderTest, OverlaysDrawByTheirSortingOrder) {
  SceneObject& low = MakeCanvas("Low");
  RectOf(Box("Red", low.transform(), Color::red)).StretchToParent();
  SceneObject& high = MakeCanvas("High");
  RectOf(Box("Blue", high.transform(), Color::blue)).StretchToParent();
  // Low was created first, so its red can only cover High through the sorting order, not through
  // the order of creation.
  low.GetComponent<Canvas>()->sortingOrder = 5;

  EXPECT_EQ(PixelAt(270, 480), 0xFF0000u);
  high.GetComponent<Canvas>()->sortingOrder = 6;
  EXPECT_EQ(PixelAt(270, 480), 0x0000FFu);
  high.SetActive(false);
  EXPECT_EQ(PixelAt(270, 480), 0xFF0000u);
}

TEST_F(CanvasRenderTest, WorldSpaceCanvasDrawsAtItsWorldPlace) {
  SceneObject& cam = rt.scene().CreateObject("Camera");
  cam.transform().SetPosition({0, 0, -10});
  cam.AddComponent<Camera>().orthographicSize = 5;  // 96 pixels per unit at 540 x 960

  SceneObject& canvasObj = MakeCanvas("Labels");
  Canvas& canvas = *canvasObj.GetComponent<Canvas>();
  canvas.SetRenderMode(RenderMode::WorldSpace);
  RectOf(canvasObj).SetSizeDelta({2, 2});
  canvasObj.transform().SetPosition({1, 0, 0});
  RectOf(Box("Label", canvasObj.transform(), Color::green)).StretchToParent();

  // Two units wide, centred one unit right of the view's centre: pixels 270 to 462.
  EXPECT_EQ(PixelAt(270 + 96, 480), 0x00FF00u);
  // This probe and the next three lie five pixels inside or outside the edges at 270 and 462, so
  // rounding at an edge can't decide the test.
  EXPECT_EQ(PixelAt(275, 480), 0x00FF00u);
  EXPECT_EQ(PixelAt(457, 480), 0x00FF00u);
  EXPECT_NE(PixelAt(265, 480), 0x00FF00u);
  EXPECT_NE(PixelAt(467, 480), 0x00FF00u);
  // In world space the scale comes from the camera, not from the reference resolution: 960 pixels
  // over a view 2 x 5 units high. It is read after the frames above have been drawn.
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 96.0f);
  EXPECT_NEAR(canvas.bounds().center.x, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace qs
