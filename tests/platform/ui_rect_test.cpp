// UI rectangles: anchor and pivot layout inside a parent, anchors holding through a parent's
// resize, and hit tests in screen pixels.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace qs {
namespace {

UiRect& RectOf(SceneObject& o) { return static_cast<UiRect&>(o.transform()); }

void ExpectVec(glm::vec2 actual, glm::vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// A 400 x 200 parent, pivot in its centre, at the origin of a plain (non-UI) root.
class UiRectTest : public ::testing::Test {
 protected:
  UiRectTest() : parentObj(rt.scene().CreateObject<UiRect>("Parent")), parent(RectOf(parentObj)) {
    parent.SetSizeDelta({400, 200});
  }
  UiRect& Child(const char* name = "Child") { return RectOf(rt.scene().CreateObject<UiRect>(name, &parent)); }

  Runtime rt;
  SceneObject& parentObj;
  UiRect& parent;
};

TEST_F(UiRectTest, RootRectangleIsItsSizeAroundThePivot) {
  EXPECT_EQ(parent.rect(), (LayoutRect{-200, -100, 400, 200}));
  parent.SetPivot({0, 1});
  EXPECT_EQ(parent.rect(), (LayoutRect{0, -200, 400, 200}));
}

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  LayoutRect expectedInParent;  // the child's rectangle in the parent's space
};

class UiRectLayout : public UiRectTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiRectLayout, PlacesTheRectangleInItsParent) {
  const LayoutCase& c = GetParam();
  UiRect& child = Child();
  child.SetAnchors(c.anchorMin, c.anchorMax);
  child.SetPivot(c.pivot);
  child.SetSizeDelta(c.sizeDelta);
  child.SetAnchoredPosition(c.anchoredPosition);

  auto corners = child.GetWorldCorners();  // parent sits at the world origin, unscaled
  ExpectVec(glm::vec2(corners[0]), c.expectedInParent.min());
  ExpectVec(glm::vec2(corners[2]), c.expectedInParent.max());
  ExpectVec(child.rect().size(), c.expectedInParent.size());
  ExpectVec(child.anchoredPosition(), c.anchoredPosition);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, UiRectLayout,
    ::testing::Values(
        LayoutCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40}, {-15, 0, 50, 40}},
        LayoutCase{"stretch_full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}},
        // Insets of 10 left, 30 right, 20 bottom, 40 top.
        LayoutCase{"stretch_inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}, {-190, -80, 360, 140}},
        LayoutCase{"top_right_corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 30}, {135, 65, 60, 30}},
        LayoutCase{"bottom_left_corner", {0, 0}, {0, 0}, {0, 0}, {8, 4}, {20, 10}, {-192, -96, 20, 10}},
        LayoutCase{"top_bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 50}, {-200, 50, 400, 50}},
        LayoutCase{"left_column", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {80, -20}, {-200, -90, 80, 180}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRectTest, ParentResizeKeepsAnchoredPositionsAndStretches) {
  UiRect& corner = Child("Corner");
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetPivot({1, 1});
  corner.SetSizeDelta({60, 30});
  corner.SetAnchoredPosition({-5, -5});
  UiRect& fill = Child("Fill");
  fill.StretchToParent();
  UiRect& grandchild = RectOf(rt.scene().CreateObject<UiRect>("Grandchild", &fill));
  grandchild.SetAnchors({0, 0}, {0, 0});
  grandchild.SetPivot({0, 0});
  grandchild.SetSizeDelta({10, 10});
  grandchild.SetAnchoredPosition({0, 0});

  parent.SetSizeDelta({800, 400});

  ExpectVec(corner.anchoredPosition(), {-5, -5});
  ExpectVec(glm::vec2(corner.GetWorldCorners()[2]), {395, 195});
  ExpectVec(fill.rect().size(), {800, 400});
  // The stretched child's resize reaches its own children: still in its bottom-left corner.
  ExpectVec(glm::vec2(grandchild.GetWorldCorners()[0]), {-400, -200});
}

TEST_F(UiRectTest, PivotAndAnchorChangesKeepTheAnchoredPosition) {
  UiRect& child = Child();
  child.SetSizeDelta({100, 100});
  child.SetAnchoredPosition({30, 0});
  child.SetPivot({0, 0});
  ExpectVec(child.anchoredPosition(), {30, 0});
  ExpectVec(glm::vec2(child.GetWorldCorners()[0]), {30, 0});  // the pivot, now bottom-left, sits there
  child.SetAnchors({1, 0.5f}, {1, 0.5f});
  ExpectVec(child.anchoredPosition(), {30, 0});
  ExpectVec(glm::vec2(child.position()), {230, 0});
}

TEST_F(UiRectTest, PlainTransformWritesMoveTheAnchoredPosition) {
  UiRect& child = Child();
  child.SetAnchors({0, 0}, {0, 0});
  child.SetLocalPosition({-150, -60, 0});  // a label moved by code that knows only Transform
  ExpectVec(child.anchoredPosition(), {50, 40});
  parent.SetSizeDelta({600, 200});  // and anchors still hold after such a write
  ExpectVec(child.anchoredPosition(), {50, 40});
  ExpectVec(glm::vec2(child.localPosition()), {-250, -60});
}

TEST_F(UiRectTest, ScreenPointHitsFollowCanvasScaleAndRotation) {
  // Overlay canvas at 540 x 960 pixels: one UI unit is half a pixel.
  SceneObject& canvasObj = rt.scene().CreateObject<UiRect>("Canvas");
  Canvas& canvas = canvasObj.AddComponent<Canvas>();
  canvas.UpdateScreenLayout(540, 960);
  UiRect& button = RectOf(rt.scene().CreateObject<UiRect>("Button", &canvasObj.transform()));
  button.SetSizeDelta({200, 100});  // 100 x 50 pixels round the screen centre (270, 480)

  struct Probe {
    glm::vec2 screen;
    bool inside;
  };
  for (Probe p : {Probe{{270, 480}, true}, Probe{{319, 504}, true}, Probe{{321, 480}, false}, Probe{{270, 506}, false},
                  Probe{{220, 455}, true}}) {
    EXPECT_EQ(button.ContainsScreenPoint(p.screen), p.inside) << p.screen.x << "," << p.screen.y;
  }
  button.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  EXPECT_TRUE(button.ContainsScreenPoint({270, 529}));  // now 50 wide, 100 tall
  EXPECT_FALSE(button.ContainsScreenPoint({319, 480}));
}

TEST_F(UiRectTest, ScreenPointsReachWorldSpaceRectanglesThroughTheCamera) {
  SceneObject& cam = rt.scene().CreateObject("Camera");
  cam.transform().SetPosition({0, 0, -10});
  Camera& camera = cam.AddComponent<Camera>();
  camera.orthographicSize = 5;  // 96 pixels per unit on the 540 x 960 default screen
  parent.SetSizeDelta({2, 2});
  parent.SetPosition({1, 0, 3});  // pixels 270..462 across, 384..576 up

  EXPECT_TRUE(parent.ContainsScreenPoint({366, 480}, &camera));
  EXPECT_TRUE(parent.ContainsScreenPoint({275, 570}, &camera));
  EXPECT_FALSE(parent.ContainsScreenPoint({265, 480}, &camera));
  EXPECT_FALSE(parent.ContainsScreenPoint({366, 580}, &camera));
  // Without the camera the same pixels mean overlay space, far from this rectangle.
  EXPECT_FALSE(parent.ContainsScreenPoint({366, 480}));
}

}  // namespace
}  // namespace qs
