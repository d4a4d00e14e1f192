// Camera and letterbox maths: viewport, screen and window points, and the world-to-pixel
// matrix the drawing uses.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/letterbox.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// Compares z too, since it carries the depth in front of the camera. The checks are non-fatal, so
// one failure still shows the other components.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(OrthoProjectionTest, KnownPoints) {
  // The size 50 is half the view height, so y runs from 50 to 150, and half the width is 50 * 9 /
  // 16 = 28.125. Viewport z is the distance from the camera: 0 - (-5) = 5.
  OrthoProjection p{{10, 100, -5}, 50, 9.0f / 16.0f};
  const float halfW = 50 * 9.0f / 16.0f;
  ExpectNear(p.WorldToViewport({10, 100, 0}), {0.5f, 0.5f, 5});
  ExpectNear(p.WorldToViewport({10 - halfW, 50, 0}), {0, 0, 5});
  ExpectNear(p.WorldToViewport({10 + halfW, 150, 0}), {1, 1, 5});
  ExpectNear(p.ViewportToWorld({0.5f, 0.5f, 5}), {10, 100, 0});
  ExpectNear(p.ViewportToWorld({1, 0, 0}), {10 + halfW, 50, -5});
}

TEST(OrthoProjectionTest, RoundTripThroughViewport) {
  OrthoProjection p{{-40, 165, -10}, 125, 0.5625f};
  // Some points lie outside the view (x = -120 is left of about -110.3), so the conversion must
  // not clamp. The wider tolerance allows for float rounding at coordinates near 1000.
  for (glm::vec3 w :
       {glm::vec3(0, 0, 0), glm::vec3(-120, 250, 3), glm::vec3(77.5f, -8, -2), glm::vec3(1e3f, -1e3f, 0)}) {
    ExpectNear(p.ViewportToWorld(p.WorldToViewport(w)), w, 1e-2f);
  }
}

TEST(OrthoProjectionTest, WorldToPixelsPutsTheViewInTheGameArea) {
  OrthoProjection p{{10, 20, 0}, 100, 0.5625f};
  glm::mat4 m = p.WorldToPixels(540, 960);
  // The fourth component is 1 so that the matrix's translation applies. The scale is 960 / 200 =
  // 4.8 pixels per unit, and 56.25 * 4.8 = 270 is half the width.
  auto px = [&](glm::vec2 w) { return glm::vec2(m * glm::vec4(w, 0, 1)); };
  glm::vec2 centre = px({10, 20});
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  // Top of the view is pixel row 0; up in the world is up on the screen.
  glm::vec2 topLeft = px({10 - 56.25f, 120});
  EXPECT_NEAR(topLeft.x, 0, 1e-3);
  EXPECT_NEAR(topLeft.y, 0, 1e-3);
  glm::vec2 bottomRight = px({10 + 56.25f, -80});
  EXPECT_NEAR(bottomRight.x, 540, 1e-3);
  EXPECT_NEAR(bottomRight.y, 960, 1e-3);
}

struct FitCase {
  int w, h;
  PixelRect expected;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, LargestCentredNineBySixteen) {
  const FitCase& c = GetParam();
  PixelRect r = Letterbox::Fit(c.w, c.h);
  EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " -> " << r.x << "," << r.y << " " << r.width << "x" << r.height;
  // Rounding must never push the area past the window's edge.
  EXPECT_LE(r.x + r.width, c.w);
  EXPECT_LE(r.y + r.height, c.h);
}

// Fractions are dropped. For 1920x1080 the width is 1080 * 9 / 16 = 607.5, so 607, and the left
// bar is (1920 - 607) / 2 = 656.5, so 656. A window without width gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(Shapes, LetterboxFit,
                         ::testing::Values(FitCase{540, 960, {0, 0, 540, 960}},       // exact
                                           FitCase{1920, 1080, {656, 0, 607, 1080}},  // landscape: side bars
                                           FitCase{540, 1200, {0, 120, 540, 960}},    // taller: top and bottom bars
                                           FitCase{1000, 1000, {219, 0, 562, 1000}},
                                           FitCase{1080, 1920, {0, 0, 1080, 1920}}, FitCase{0, 960, {0, 0, 0, 0}}));

TEST(LetterboxTest, WindowPointsBecomeGamePointsFromTheBottomLeft) {
  const PixelRect area{656, 0, 607, 1080};  // a 1920x1080 window
  // Window y grows downwards and game y upwards, so the area's lower edge, window y 1080, becomes
  // 0.
  glm::vec2 bottomLeft = Letterbox::WindowToGame({656, 1080}, area);
  EXPECT_FLOAT_EQ(bottomLeft.x, 0);
  EXPECT_FLOAT_EQ(bottomLeft.y, 0);
  glm::vec2 topRight = Letterbox::WindowToGame({656 + 607, 0}, area);
  EXPECT_FLOAT_EQ(topRight.x, 607);
  EXPECT_FLOAT_EQ(topRight.y, 1080);
  // In the left bar: outside the game area.
  EXPECT_LT(Letterbox::WindowToGame({100, 500}, area).x, 0);
  // Fractional coordinates must survive the round trip, so neither direction may round to whole
  // pixels.
  glm::vec2 p{800.5f, 333.25f};
  glm::vec2 back = Letterbox::GameToWindow(Letterbox::WindowToGame(p, area), area);
  EXPECT_FLOAT_EQ(back.x, p.x);
  EXPECT_FLOAT_EQ(back.y, p.y);
}

class CameraTest : public ::testing::Test {
 protected:
  Camera& MakeCamera(const char* name, glm::vec3 position, float size) {
    SceneObject& o = NewObject(name);
    o.transform().SetPosition(position);
    Camera& c = o.AddComponent<Camera>();
    c.orthographicSize = size;
    return c;
  }
  Runtime rt;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& a = MakeCamera("a", {}, 5);
  Camera& b = MakeCamera("b", {}, 5);
  EXPECT_EQ(Camera::main(), &a);
  a.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &b);
  // Enabling a again puts it behind b: main goes by the order in which cameras were enabled, not
  // created. Deactivating b's object then counts like disabling its camera.
  a.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &b);
  b.sceneObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &a);
}

TEST_F(CameraTest, ScreenPointsUseTheGameAreaWithYUp) {
  rt.AddSystem<RenderSystem>();  // offscreen 540x960
  Camera& cam = MakeCamera("main", {0, 165, -10}, 120);
  ASSERT_EQ(Screen::width(), 540);
  ASSERT_EQ(Screen::height(), 960);
  ExpectNear(cam.WorldToViewportPoint({0, 165, 0}), {0.5f, 0.5f, 10});
  ExpectNear(cam.WorldToScreenPoint({0, 165, 0}), {270, 480, 10});
  // 120 world units up is the top edge of the screen.
  ExpectNear(cam.WorldToScreenPoint({0, 285, 0}), {270, 960, 10});
  // 960 pixels cover 240 units, so 4 pixels make one unit: x = -270 / 4 = -67.5 and y = 165 - 120
  // = 45. Depth 10 from z = -10 lands on 0.
  ExpectNear(cam.ScreenToWorldPoint({0, 0, 10}), {-67.5f, 45, 0});
  for (glm::vec3 s : {glm::vec3(12, 900, 10), glm::vec3(539, 1, 4)}) {
    ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s)), s);
  }
}

TEST_F(CameraTest, ScreenFollowsTheOffscreenResolution) {
  rt.AddSystem<RenderSystem>();
  Camera& cam = MakeCamera("main", {}, 100);
  // The camera exists before the size changes, so it has to use the current screen size in each
  // conversion. 100 units up is the top edge, now at 400.
  Screen::SetResolution(225, 400, false);
  EXPECT_EQ(Screen::width(), 225);
  EXPECT_EQ(Screen::height(), 400);
  ExpectNear(cam.WorldToScreenPoint({0, 100, 0}), {112.5f, 400, 0});
}

}  // namespace
}  // namespace qs
