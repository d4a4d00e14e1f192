// Drawing order in the offscreen picture: sorting layer, then sorting order, then depth
// (farther first), then registration; read back at the pixels where sprites overlap.
#include <gtest/gtest.h>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// A camera whose world units are the offscreen picture's pixels, centred on the origin.
class RenderSortingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SortingLayers::Define({"Back", "Default", "Front"});
    SceneObject& cam = NewObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    Camera& c = cam.AddComponent<Camera>();
    c.orthographicSize = 480;
    c.backgroundColor = Color::black;
  }
  void TearDown() override { SortingLayers::Define({"Default"}); }

  SpriteRenderer& AddSquare(const Color& color, const std::string& layer, int order, float z,
                            glm::vec2 position = {0, 0}) {
    SceneObject& o = NewObject("square");
    o.transform().SetPosition({position, z});
    o.transform().SetLocalScale({40, 40, 1});
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = Sprites::Solid(Color::white);
    r.color = color;
    r.SetSortingLayerName(layer);
    r.sortingOrder = order;
    return r;
  }

  uint32_t PixelAt(glm::vec2 world) {
    rs.RequestDraw();
    rt.RunFrame(1.0 / 60);
    Image frame;
    EXPECT_TRUE(rs.ReadFrame(frame));
    return frame.at(270 + static_cast<int>(world.x), 480 - static_cast<int>(world.y));
  }

  Runtime rt;
  RenderSystem& rs = rt.AddSystem<RenderSystem>();
};

struct Contender {
  const char* layer;
  int order;
  float z;
};
struct OrderCase {
  const char* what;
  Contender first;   // registered first, red
  Contender second;  // registered second, green
  bool redOnTop;
};

class RenderOrderCases : public RenderSortingTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(RenderOrderCases, TopColourAtTheOverlap) {
  const OrderCase& c = GetParam();
  AddSquare(Color::red, c.first.layer, c.first.order, c.first.z);
  AddSquare(Color::green, c.second.layer, c.second.order, c.second.z, {10, 10});
  EXPECT_EQ(PixelAt({5, 5}), c.redOnTop ? 0xFFFF0000u : 0xFF00FF00u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RenderOrderCases,
    ::testing::Values(OrderCase{"later layer beats higher order", {"Front", 0, 0}, {"Default", 50, 0}, true},
                      OrderCase{"later layer beats nearer depth", {"Front", 0, 5}, {"Back", 0, -5}, true},
                      OrderCase{"earlier layer loses", {"Back", 9, -9}, {"Default", 0, 0}, false},
                      OrderCase{"higher order beats nearer depth", {"Default", 2, 8}, {"Default", 1, -8}, true},
                      OrderCase{"nearer (smaller z) is drawn later", {"Default", 0, -1}, {"Default", 0, 1}, true},
                      OrderCase{"farther loses", {"Default", 0, 3}, {"Default", 0, 2}, false},
                      OrderCase{"tie: registered later on top", {"Default", 0, 0}, {"Default", 0, 0}, false}));

TEST_F(RenderSortingTest, ThreeOverlappingSquaresLayerBeatsOrderBeatsDepth) {
  // Red: front layer, low order, farthest. Green: default layer, high order. Blue: default,
  // low order, nearest. Expected stack from the top: red, green, blue.
  AddSquare(Color::red, "Front", 0, 9, {0, 0});
  AddSquare(Color::green, "Default", 5, 0, {20, 0});
  AddSquare(Color::blue, "Default", 0, -9, {10, 10});
  EXPECT_EQ(PixelAt({15, 5}), 0xFFFF0000u);   // all three
  EXPECT_EQ(PixelAt({25, 15}), 0xFF00FF00u);  // green and blue
  EXPECT_EQ(PixelAt({5, 25}), 0xFF0000FFu);   // blue alone
  EXPECT_EQ(PixelAt({-100, -100}), 0xFF000000u);
}

TEST_F(RenderSortingTest, DisabledRendererIsNotDrawnAndReEnabledOneJoinsTheEndOfTies) {
  SpriteRenderer& red = AddSquare(Color::red, "Default", 0, 0);
  AddSquare(Color::green, "Default", 0, 0, {10, 10});
  EXPECT_EQ(PixelAt({5, 5}), 0xFF00FF00u);
  red.SetEnabled(false);
  EXPECT_EQ(PixelAt({-15, -15}), 0xFF000000u);
  red.SetEnabled(true);
  EXPECT_EQ(PixelAt({5, 5}), 0xFFFF0000u);
}

// Leaving the registration list moves another renderer into the gap: ties still draw in the
// order they registered, whatever the places in the list.
TEST_F(RenderSortingTest, TiesKeepTheirRegistrationOrderWhenOthersLeaveAndCome) {
  SpriteRenderer& red = AddSquare(Color::red, "Default", 0, 0);
  SpriteRenderer& green = AddSquare(Color::green, "Default", 0, 0, {10, 10});
  SpriteRenderer& blue = AddSquare(Color::blue, "Default", 0, 0, {20, 20});
  EXPECT_EQ(PixelAt({15, 15}), 0xFF0000FFu);  // green under blue
  red.SetEnabled(false);                       // blue takes red's place in the list
  EXPECT_EQ(PixelAt({15, 15}), 0xFF0000FFu);
  EXPECT_EQ(PixelAt({-5, -5}), 0xFF00FF00u);  // green alone now
  green.SetEnabled(false);
  red.SetEnabled(true);  // registered again: on top of blue
  EXPECT_EQ(PixelAt({15, 15}), 0xFFFF0000u);
  green.SetEnabled(true);  // and green on top of both
  EXPECT_EQ(PixelAt({15, 15}), 0xFF00FF00u);
  EXPECT_EQ(PixelAt({35, 35}), 0xFF0000FFu);  // blue alone
  blue.SetEnabled(false);                      // leaves from the place it was moved to
  EXPECT_EQ(PixelAt({35, 35}), 0xFF000000u);
  EXPECT_EQ(PixelAt({15, 15}), 0xFF00FF00u);
  EXPECT_EQ(PixelAt({-15, -15}), 0xFFFF0000u);
}

TEST_F(RenderSortingTest, DestroyedRendererLeavesTheDrawing) {
  SpriteRenderer& red = AddSquare(Color::red, "Default", 0, 0);
  Destroy(&red.sceneObject());
  EXPECT_EQ(PixelAt({0, 0}), 0xFF000000u);
}

TEST(SortingLayersTest, OrderFollowsDefineAndIdsStayStable) {
  Runtime rt;
  SortingLayers::Define({"Sky", "Sea", "Ships"});
  const int sea = SortingLayers::IdOf("Sea");
  EXPECT_LT(SortingLayers::OrderOf(SortingLayers::IdOf("Sky")), SortingLayers::OrderOf(sea));
  // Default was left out: it is drawn first.
  EXPECT_EQ(SortingLayers::OrderOf(SortingLayers::IdOf("Default")), 0);
  EXPECT_EQ(SortingLayers::Names(), (std::vector<std::string>{"Default", "Sky", "Sea", "Ships"}));

  SortingLayers::Define({"Ships", "Default", "Sea"});
  EXPECT_EQ(SortingLayers::IdOf("Sea"), sea);
  EXPECT_EQ(SortingLayers::NameOf(sea), "Sea");
  EXPECT_GT(SortingLayers::OrderOf(sea), SortingLayers::OrderOf(SortingLayers::IdOf("Ships")));
}

TEST(SortingLayersTest, UnknownNameFallsBackToDefaultWithAnError) {
  Runtime rt;
  SortingLayers::Define({"Default", "Sky"});
  LogCapture log;
  EXPECT_EQ(SortingLayers::IdOf("Nowhere"), SortingLayers::IdOf("Default"));
  EXPECT_TRUE(log.Contains("Nowhere", LogLevel::Error));
  EXPECT_EQ(SortingLayers::NameOf(12345), "Default");
}

TEST(RenderSystemRegistration, RendererWithoutRenderSystemDoesNotCrash) {
  Runtime rt;
  SceneObject& o = NewObject("lonely");
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = Sprites::White();
  rt.RunFrame(1.0 / 60);
  EXPECT_EQ(r.registeredWith, nullptr);
}

// A layer's light multiplies what is drawn on it and nothing else; white takes it off again.
TEST_F(RenderSortingTest, ALayerTintMultipliesOnlyThatLayersColours) {
  AddSquare(Color(0.8f, 0.6f, 1.0f), "Back", 0, 0, {-100, 0});
  AddSquare(Color(0.8f, 0.6f, 1.0f), "Front", 0, 0, {100, 0});
  rs.SetLayerTint("Back", Color(0.5f, 0.5f, 0.25f));
  EXPECT_EQ(rs.LayerTint("Back"), Color(0.5f, 0.5f, 0.25f));
  EXPECT_EQ(rs.LayerTint("Front"), Color::white);
  const uint32_t tinted = PixelAt({-100, 0});
  EXPECT_NEAR(static_cast<int>((tinted >> 16) & 0xFF), 102, 1);  // 0.8 * 0.5
  EXPECT_NEAR(static_cast<int>((tinted >> 8) & 0xFF), 77, 1);    // 0.6 * 0.5
  EXPECT_NEAR(static_cast<int>(tinted & 0xFF), 64, 1);           // 1.0 * 0.25
  const uint32_t plain = PixelAt({100, 0});
  EXPECT_NEAR(static_cast<int>((plain >> 16) & 0xFF), 204, 1);
  EXPECT_NEAR(static_cast<int>(plain & 0xFF), 255, 1);
  rs.SetLayerTint("Back", Color::white);
  EXPECT_NEAR(static_cast<int>((PixelAt({-100, 0}) >> 16) & 0xFF), 204, 1);
}

}  // namespace
}  // namespace qs
