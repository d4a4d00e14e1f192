// Filled and plain UI images: the uncovered area and where it lies for each fill method, and
// how an image maps its sprite onto its rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/loop/runtime.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_fill.h"
#include "platform/ui/ui_image.h"

namespace qs {
namespace {

// Checks the triangles that BuildFillMesh makes for a partly filled image, then how UiImage turns
// a sprite and a fill into drawn vertices. The geometry tests work in a unit square with y up and
// measure a mesh in two ways: Area adds up its triangles and BoxOf gives its extent, so both the
// amount and the place of the uncovered part are pinned. A separate sweep test checks radial fills
// by angle. The image tests draw through a real canvas into a draw list and read the first batch
// back in window pixels, where y runs down.
float Area(const FillMesh& m) {
  float area = 0;
  // Takes three indices per triangle. Writing the test as i + 2 < size keeps an empty list out of
  // the loop, where size - 2 would wrap round.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    glm::vec2 a = m.points[m.indices[i]], b = m.points[m.indices[i + 1]], c = m.points[m.indices[i + 2]];
    // Half the cross product of two edges is the triangle's area, and the absolute value makes the
    // winding irrelevant. Overlapping triangles would count twice, so a full square that sums to 1
    // is also free of overlap.
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// The bounding box of the uncovered part.
struct Box {
  // Starts inside out, so the first point sets both corners. A mesh without points leaves it
  // inside out, which is why the zero-area cases return before they look at the box.
  glm::vec2 min{1e9f}, max{-1e9f};
};
Box BoxOf(const FillMesh& m) {
  Box b;
  for (glm::vec2 p : m.points) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// One row of the table: the arguments for BuildFillMesh, then the area and box expected from it.
// Coordinates are shares of the rectangle, with (0, 0) at the bottom left and (1, 1) at the top
// right.
struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  float amount;
  bool clockwise;
  float area;
  glm::vec2 boxMin, boxMax;  // where the uncovered part lies
};

class FillGeometry : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillGeometry, UncoversTheExpectedPart) {
  const FillCase& c = GetParam();
  FillMesh mesh = BuildFillMesh(c.method, c.origin, c.amount, c.clockwise);
  EXPECT_NEAR(Area(mesh), c.area, 1e-5f);
  if (c.area == 0) {
    EXPECT_TRUE(mesh.empty());
    return;
  }
  Box box = BoxOf(mesh);
  EXPECT_NEAR(box.min.x, c.boxMin.x, 1e-5f);
  EXPECT_NEAR(box.min.y, c.boxMin.y, 1e-5f);
  EXPECT_NEAR(box.max.x, c.boxMax.x, 1e-5f);
  EXPECT_NEAR(box.max.y, c.boxMax.y, 1e-5f);
}

// The builder takes the origin as a plain int whose meaning depends on the fill method, so each
// constant must be paired with a method of its own kind: kLeft for horizontal fills, kRadialLeft
// for radial ones.
constexpr int kLeft = static_cast<int>(OriginHorizontal::Left);
constexpr int kRight = static_cast<int>(OriginHorizontal::Right);
constexpr int kBottom = static_cast<int>(OriginVertical::Bottom);
constexpr int kTop = static_cast<int>(OriginVertical::Top);
constexpr int kRadialTop = static_cast<int>(Origin360::Top);
constexpr int kRadialBottom = static_cast<int>(Origin360::Bottom);
constexpr int kRadialLeft = static_cast<int>(Origin360::Left);
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// From the right, 0.3 uncovers x from 1 - 0.3 = 0.7 to 1. A radial eighth clockwise from the left
// turns 45 degrees up to the corner (0, 1) and leaves a triangle of 0.5 * 0.5 / 2 = 0.125. Radial
// area equals the amount here because these sweeps all end on a corner or an edge's middle; in
// between it differs. Negative and NaN amounts give an empty mesh, and 3.0 is held to a full one.
INSTANTIATE_TEST_SUITE_P(
    Methods, FillGeometry,
    ::testing::Values(
        FillCase{"horizontal_half_from_left", FillMethod::Horizontal, kLeft, 0.5f, true, 0.5f, {0, 0}, {0.5f, 1}},
        FillCase{"horizontal_third_from_right", FillMethod::Horizontal, kRight, 0.3f, true, 0.3f, {0.7f, 0}, {1, 1}},
        FillCase{"vertical_quarter_from_bottom", FillMethod::Vertical, kBottom, 0.25f, true, 0.25f, {0, 0}, {1, 0.25f}},
        FillCase{"vertical_half_from_top", FillMethod::Vertical, kTop, 0.5f, true, 0.5f, {0, 0.5f}, {1, 1}},
        FillCase{"radial_quarter_clockwise_from_top",
                 FillMethod::Radial360,
                 kRadialTop,
                 0.25f,
                 true,
                 0.25f,
                 {0.5f, 0.5f},
                 {1, 1}},
        FillCase{"radial_quarter_anticlockwise_from_top",
                 FillMethod::Radial360,
                 kRadialTop,
                 0.25f,
                 false,
                 0.25f,
                 {0, 0.5f},
                 {0.5f, 1}},
        FillCase{"radial_half_clockwise_from_bottom",
                 FillMethod::Radial360,
                 kRadialBottom,
                 0.5f,
                 true,
                 0.5f,
                 {0, 0},
                 {0.5f, 1}},
        FillCase{
            "radial_eighth_from_left", FillMethod::Radial360, kRadialLeft, 0.125f, true, 0.125f, {0, 0.5f}, {0.5f, 1}},
        FillCase{"radial_three_quarters", FillMethod::Radial360, kRadialTop, 0.75f, true, 0.75f, {0, 0}, {1, 1}},
        FillCase{"radial_zero", FillMethod::Radial360, kRadialTop, 0.0f, true, 0.0f, {}, {}},
        FillCase{"horizontal_zero", FillMethod::Horizontal, kLeft, 0.0f, true, 0.0f, {}, {}},
        FillCase{"negative", FillMethod::Vertical, kBottom, -0.5f, true, 0.0f, {}, {}},
        FillCase{"not_a_number", FillMethod::Radial360, kRadialTop, kNaN, true, 0.0f, {}, {}},
        FillCase{"radial_full", FillMethod::Radial360, kRadialTop, 1.0f, true, 1.0f, {0, 0}, {1, 1}},
        FillCase{"radial_seven_eighths", FillMethod::Radial360, kRadialTop, 0.875f, true, 0.875f, {0, 0}, {1, 1}},
        FillCase{"radial_three_eighths_from_right",
                 FillMethod::Radial360,
                 static_cast<int>(Origin360::Right),
                 0.375f,
                 false,
                 0.375f,
                 {0, 0.5f},
                 {1, 1}},
        FillCase{"over_full", FillMethod::Horizontal, kLeft, 3.0f, true, 1.0f, {0, 0}, {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillGeometry, RadialSweepEndsAtTheAmountsShareOfAFullTurn) {
  // By angle, not by area: a clock ring at 40 % of the shift shows 40 % of the ring.
  constexpr float kPi = 3.14159265f;
  // Indexed by the origin's number, as angles in radians counted anticlockwise from the positive x
  // axis.
  const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  for (int origin = 0; origin < 4; ++origin) {
    for (bool clockwise : {true, false}) {
      // The largest amount is 0.95 so that the growth check below, which adds 0.04, still stays
      // under a full turn at 0.99.
      for (float amount : {0.05f, 0.2f, 0.4f, 0.6f, 0.95f}) {
        FillMesh mesh = BuildFillMesh(FillMethod::Radial360, origin, amount, clockwise);
        // Relies on the builder putting the end of the sweep last in the point list. Subtracting
        // 0.5 measures the point from the square's centre.
        glm::vec2 end = mesh.points.back() - glm::vec2(0.5f);
        // Clockwise lowers the angle. From the top at 0.2 the sweep ends at pi/2 - 0.4 pi = 0.1
        // pi, which is 18 degrees above the right-hand axis.
        float expected = starts[origin] + (clockwise ? -1.0f : 1.0f) * amount * 2 * kPi;
        // atan2 stays within half a turn of zero while the expected angle may run past it, so
        // whole turns are taken out. From the left, anticlockwise at 0.2, 1.4 pi is expected and
        // -0.6 pi measured, which is the same direction.
        float diff = std::remainder(std::atan2(end.y, end.x) - expected, 2 * kPi);
        EXPECT_NEAR(diff, 0.0f, 1e-4f) << "origin " << origin << " amount " << amount << " cw " << clockwise;
        // The uncovered part only grows.
        EXPECT_LT(Area(mesh), Area(BuildFillMesh(FillMethod::Radial360, origin, amount + 0.04f, clockwise)));
      }
    }
  }
}

// An image of 200 x 100 units on a 1:1 overlay canvas (540 x 960 pixels, constant scale).
class UiImageTest : public ::testing::Test {
 protected:
  UiImageTest()
      : canvasObj(rt.scene().CreateObject<UiRect>("Canvas")),
        imageObj(rt.scene().CreateObject<UiRect>("Image", &canvasObj.transform())),
        image(imageObj.AddComponent<UiImage>()) {
    Canvas& canvas = canvasObj.AddComponent<Canvas>();
    // One canvas unit is one pixel in this mode, so the image's 200 x 100 units can be checked
    // directly as window pixels.
    canvas.scaler.uiScaleMode = UiScaleMode::ConstantPixelSize;
    static_cast<UiRect&>(imageObj.transform()).SetSizeDelta({200, 100});
  }
  // Empties the list first, so a batch from an earlier call cannot pass for a new one, and returns
  // null when nothing was drawn. The pointer leads into the shared list, so it is good only until
  // the next call.
  const DrawBatch* Draw() {
    list.Clear();
    canvasObj.GetComponent<Canvas>()->DrawOverlay(list, 540, 960);
    return list.batches().empty() ? nullptr : &list.batches()[0];
  }
  // The runtime must stay the first member: the references below are bound to objects created in
  // its scene, and members are initialised in the order of declaration.
  Runtime rt;
  SceneObject& canvasObj;
  SceneObject& imageObj;
  UiImage& image;
  DrawList list;
};

TEST_F(UiImageTest, HorizontalFillCoversTheLeftPartWithMatchingTextureCoordinates) {
  Image pixels(4, 2, 0xFFFFFFFFu);
  image.sprite = Sprites::FromImage(pixels, {4, 2});
  image.type = UiImage::Type::Filled;
  image.fillMethod = FillMethod::Horizontal;
  image.fillOrigin = kLeft;
  image.fillAmount = 0.5f;
  const DrawBatch* b = Draw();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->texture, image.sprite->texture);
  for (const DrawVertex& v : b->vertices) {
    // The rectangle spans x 170..370 and y 430..530 in window pixels (y down).
    EXPECT_GE(v.position.x, 170 - 1e-3f);
    // Half of the 200 pixels from 170 ends at 270. The sprite is cropped there rather than
    // squeezed, so u reaches 0.5 at that edge.
    EXPECT_LE(v.position.x, 270 + 1e-3f);
    // Texture u follows x; texture v runs down the picture as window y does.
    EXPECT_NEAR(v.uv.x, (v.position.x - 170) / 200, 1e-4f);
    EXPECT_NEAR(v.uv.y, (v.position.y - 430) / 100, 1e-4f);
  }
  image.fillAmount = 0;
  // A fill of zero adds no batch at all, not one without area.
  EXPECT_EQ(Draw(), nullptr);
}

TEST_F(UiImageTest, WithoutASpriteDrawsASolidTintedRectangle) {
  image.color = Color(0.2f, 0.4f, 0.6f, 0.8f);
  const DrawBatch* b = Draw();
  ASSERT_NE(b, nullptr);
  // A null texture marks a plain coloured batch; the image's colour, alpha included, reaches the
  // vertices unchanged.
  EXPECT_EQ(b->texture, nullptr);
  EXPECT_EQ(b->vertices.size(), 4u);
  EXPECT_EQ(b->vertices[0].color, image.color);
}

TEST_F(UiImageTest, PreserveAspectFitsTheSpriteAboutThePivot) {
  image.sprite = Sprites::FromImage(Image(2, 2, 0xFFFFFFFFu), {1, 1});
  image.preserveAspect = true;
  // The square sprite takes the shorter side, 100, in a 200 x 100 rectangle. The result is
  // measured from the pivot, so its left edge lies at -100 times the pivot's x: -50 at the centre,
  // 0 at the left and -100 at the right. The spare width goes to the side away from the pivot.
  EXPECT_EQ(image.drawnRect(), (LayoutRect{-50, -50, 100, 100}));
  static_cast<UiRect&>(imageObj.transform()).SetPivot({0, 0});
  EXPECT_EQ(image.drawnRect(), (LayoutRect{0, 0, 100, 100}));
  static_cast<UiRect&>(imageObj.transform()).SetPivot({1, 0});
  EXPECT_EQ(image.drawnRect(), (LayoutRect{-100, 0, 100, 100}));
}

}  // namespace
}  // namespace qs
