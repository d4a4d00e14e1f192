// Sprite and mesh renderers: world bounds under the transform and pivot, mirroring, tint, and
// what reaches the offscreen picture.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// The sprite's own transform sits under a parent that is only scaled; min and max are the expected
// world corners, of which x and y are compared.
struct BoundsCase {
  const char* what;
  glm::vec2 size;
  glm::vec2 pivot;
  glm::vec3 position;
  float degrees;
  glm::vec3 scale;
  glm::vec3 parentScale;
  glm::vec3 min, max;
};

class SpriteBounds : public ::testing::TestWithParam<BoundsCase> {
 protected:
  // The test body never names it, but it stays alive around the objects made with NewObject.
  Runtime rt;
};

// Take "scaled": with the pivot at the corner, the 4x2 quad runs from 0 to 4 and 0 to 2. Scale (2,
// 3) makes that 8x6, and position (1, 1) moves it to (1, 1)..(9, 7).
TEST_P(SpriteBounds, WorldBoxOfTheQuad) {
  const BoundsCase& c = GetParam();
  SceneObject& parent = NewObject("parent");
  parent.transform().SetLocalScale(c.parentScale);
  SceneObject& o = NewObject("sprite", &parent.transform());
  o.transform().SetLocalPosition(c.position);
  o.transform().SetLocalRotation(glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1)));
  o.transform().SetLocalScale(c.scale);
  auto& r = o.AddComponent<SpriteRenderer>();
  // One texel is enough, because the box comes from the size given here and not from the picture's
  // pixel count.
  r.sprite = Sprites::FromImage(Image(1, 1, 0xFFFFFFFF), c.size, c.pivot);
  Bounds b = r.bounds();
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(b.min()[i], c.min[i], 1e-3f) << c.what;
    EXPECT_NEAR(b.max()[i], c.max[i], 1e-3f) << c.what;
  }
}

// At 90 degrees the half sizes 2 and 1 change places; at 45 the 2x2 square reaches half its
// diagonal, the square root of 2. Under the parent scale (3, 2) the child's x of 1 becomes 3 and
// its half width 3, hence 0 to 6.
INSTANTIATE_TEST_SUITE_P(
    Transforms, SpriteBounds,
    ::testing::Values(
        BoundsCase{"centred", {4, 2}, {0.5f, 0.5f}, {10, 20, 0}, 0, {1, 1, 1}, {1, 1, 1}, {8, 19, 0}, {12, 21, 0}},
        BoundsCase{"bottom pivot", {4, 2}, {0.5f, 0}, {0, 0, 0}, 0, {1, 1, 1}, {1, 1, 1}, {-2, 0, 0}, {2, 2, 0}},
        BoundsCase{"scaled", {4, 2}, {0, 0}, {1, 1, 0}, 0, {2, 3, 1}, {1, 1, 1}, {1, 1, 0}, {9, 7, 0}},
        BoundsCase{"rotated 90", {4, 2}, {0.5f, 0.5f}, {0, 0, 0}, 90, {1, 1, 1}, {1, 1, 1}, {-1, -2, 0}, {1, 2, 0}},
        BoundsCase{"rotated 45",
                   {2, 2},
                   {0.5f, 0.5f},
                   {0, 0, 0},
                   45,
                   {1, 1, 1},
                   {1, 1, 1},
                   {-std::sqrt(2.0f), -std::sqrt(2.0f), 0},
                   {std::sqrt(2.0f), std::sqrt(2.0f), 0}},
        BoundsCase{
            "parent scale (lossy)", {2, 2}, {0.5f, 0.5f}, {1, 0, 0}, 0, {1, 1, 1}, {3, 2, 1}, {0, -2, 0}, {6, 2, 0}},
        BoundsCase{
            "negative scale mirrors", {4, 2}, {0, 0}, {0, 0, 0}, 0, {-1, 1, 1}, {1, 1, 1}, {-4, 0, 0}, {0, 2, 0}}));

// The pivot is at a corner on purpose: mirrored about it, 0..4 becomes -4..0, while mirroring
// about the quad's centre would leave the box where it was. No frame is run, so the bounds must
// follow the flags at once.
TEST(SpriteRendererBounds, FlipMirrorsAboutThePivot) {
  Runtime rt;
  auto& r = NewObject("s").AddComponent<SpriteRenderer>();
  r.sprite = Sprites::FromImage(Image(1, 1, 0xFFFFFFFF), {4, 2}, {0, 0});
  r.flipX = true;
  EXPECT_NEAR(r.bounds().min().x, -4, 1e-4);
  EXPECT_NEAR(r.bounds().max().x, 0, 1e-4);
  r.flipY = true;
  EXPECT_NEAR(r.bounds().min().y, -2, 1e-4);
  EXPECT_NEAR(r.bounds().max().y, 0, 1e-4);
}

// World units are pixels of the 540x960 offscreen picture; the origin is its centre.
class SpritePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneObject& cam = NewObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.orthographicSize = 480;
    c.backgroundColor = Color::black;
    // Left half red, right half blue; top row green, so both mirrors show.
    // One texel per pixel, so filtering only softens the region borders.
    Image img(40, 40, 0xFFFF0000u);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        // Tested before the halves, so the green band crosses both of them. Row 0 is the top,
        // which puts the band at world y 10 to 20.
        if (y < 10) {
          img.at(x, y) = 0xFF00FF00u;
        } else if (x >= 20) {
          img.at(x, y) = 0xFF0000FFu;
        }
      }
    }
    auto& r = NewObject("pic").AddComponent<SpriteRenderer>();
    r.sprite = Sprites::FromImage(img, {40, 40});
    renderer = &r;
  }
  // The request must come before the frame, since headless frames are drawn only when asked for.
  // Each call gives back its own image, so earlier pictures can still be compared after a later
  // draw.
  Image Draw() {
    rs.RequestDraw();
    rt.RunFrame(1.0 / 60);
    Image frame;
    EXPECT_TRUE(rs.ReadFrame(frame));
    return frame;
  }
  // World y goes up while rows go down, so y is subtracted: (-10, 15) is read at pixel (260, 465).
  // Points must stay inside the picture.
  static uint32_t At(const Image& f, int wx, int wy) { return f.at(270 + wx, 480 - wy); }

  Runtime rt;
  RenderSystem& rs = rt.AddSystem<RenderSystem>();
  SpriteRenderer* renderer = nullptr;
};

TEST_F(SpritePictureTest, FlipXAndFlipYMirrorThePicture) {
  Image plain = Draw();
  EXPECT_EQ(At(plain, -10, 0), 0xFFFF0000u);
  EXPECT_EQ(At(plain, 10, 0), 0xFF0000FFu);
  EXPECT_EQ(At(plain, -10, 15), 0xFF00FF00u);

  renderer->flipX = true;
  Image fx = Draw();
  EXPECT_EQ(At(fx, -10, 0), 0xFF0000FFu);
  EXPECT_EQ(At(fx, 10, 0), 0xFFFF0000u);

  // Switched off again so that flipY is seen alone: the green band moves to y -20..-10 and red
  // takes its old place.
  renderer->flipX = false;
  renderer->flipY = true;
  Image fy = Draw();
  EXPECT_EQ(At(fy, -10, -15), 0xFF00FF00u);
  EXPECT_EQ(At(fy, -10, 15), 0xFFFF0000u);
}

TEST_F(SpritePictureTest, RotationTurnsThePicture) {
  renderer->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  Image f = Draw();
  // A quarter turn anticlockwise takes the green top row to the left, red left half to the bottom.
  EXPECT_EQ(At(f, -15, 0), 0xFF00FF00u);
  // A quarter turn sends (x, y) to (-y, x), so this point was (-10, -5) in the red half and the
  // next was (10, -5) in the blue one.
  EXPECT_EQ(At(f, 5, -10), 0xFFFF0000u);
  EXPECT_EQ(At(f, 5, 10), 0xFF0000FFu);
}

TEST_F(SpritePictureTest, TintAndAlphaMultiplyThePicture) {
  renderer->color = Color(1, 1, 1, 0.5f);
  Image half = Draw();
  uint32_t p = At(half, -10, 0);  // red at half opacity over black
  // Half of 255 over black is about 128; the margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 2);
  EXPECT_EQ(p & 0xFFFFu, 0u);

  renderer->color = Color(0, 1, 1, 1);  // cyan tint removes red
  Image tinted = Draw();
  EXPECT_EQ(At(tinted, -10, 0), 0xFF000000u);
  EXPECT_EQ(At(tinted, 10, 0), 0xFF0000FFu);
}

TEST_F(SpritePictureTest, ReplacedPictureIsUploadedAgain) {
  // This first draw gets the old picture uploaded. Without it the new picture would be the first
  // upload, and the test would pass even if replacing were ignored.
  Draw();
  // The texture changes in place under the same sprite, so the renderer sees no new pointer. The
  // sprite keeps its 40x40 size, and the single yellow texel fills it.
  const_cast<Texture&>(*renderer->sprite->texture).Replace(Image(1, 1, 0xFFFFFF00u));
  Image f = Draw();
  EXPECT_EQ(At(f, -10, 0), 0xFFFFFF00u);
}

TEST_F(SpritePictureTest, MeshRendererDrawsItsTrianglesInColour) {
  renderer->SetEnabled(false);
  auto& mesh = NewObject("mesh").AddComponent<MeshRenderer>();
  mesh.SetRectangle({60, 20});
  mesh.color = Color::yellow;
  mesh.transform().SetPosition({100, 0, 0});
  Image f = Draw();
  // The mask leaves out green and blue, so only alpha and red are checked here.
  EXPECT_EQ(At(f, 100, 0) & 0xFFFF0000u, 0xFFFF0000u);  // yellow: full red and alpha
  EXPECT_EQ(At(f, 100, 15), 0xFF000000u);               // above the 20-high rectangle
  Bounds b = mesh.bounds();
  // The 60x20 rectangle is centred on x 100, so its left edge is at 100 - 30 = 70 and its top at
  // 10.
  EXPECT_NEAR(b.min().x, 70, 1e-4);
  EXPECT_NEAR(b.max().y, 10, 1e-4);

  mesh.triangles = {0, 1, 9};  // a bad index: nothing drawn rather than garbage
  // Place and colour are as they were when this pixel came out yellow, so black here comes from
  // the index alone.
  EXPECT_EQ(At(Draw(), 100, 0), 0xFF000000u);
}

}  // namespace
}  // namespace qs
