/*
 * Checks the scene queries Physics2D::Raycast and Physics2D::OverlapPoint, and collider bounds,
 * against box colliders in a live Runtime. The fixture defines two layers, turns them into masks
 * and places one box per call to Make; a test then changes transforms, flags or layers and queries
 * straight away, mostly without running a frame. The queries therefore have to answer from the
 * current scene, not from the state at the last physics step. The parameterised shape suite reuses
 * the fixture to compare a downward ray and the bounds with a hand-computed top edge.
 */
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/physics_system.h"

namespace qs {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

class PhysicsQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, so within one process Define has to succeed again for the same
    // pairs. The masks come after both definitions because GetMask looks layers up by name.
    ASSERT_TRUE(Layers::Define(8, "Ship"));
    ASSERT_TRUE(Layers::Define(9, "Dock"));
    ship = LayerMask::GetMask({"Ship"});
    dock = LayerMask::GetMask({"Dock"});
  }
  BoxCollider2D& Make(const std::string& name, glm::vec2 at, glm::vec2 size, const char* layer = "Ship") {
    SceneObject& o = rt.scene().CreateObject(name);
    o.SetLayer(Layers::NameToLayer(layer));
    o.transform().SetPosition({at, 0.0f});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = size;
    return box;
  }

  // Declaration order matters: physics is initialised by a call on rt, so rt has to stay above it.
  Runtime rt;
  PhysicsSystem& physics = rt.AddSystem<PhysicsSystem>();
  int ship = 0;
  int dock = 0;
};

TEST_F(PhysicsQueryTest, RayDownHitsTheTopFaceOfTheNearestColliderOnTheMask) {
  // All boxes sit on the ray's line x = 0. The four that a filter must reject (y = 80, 70, 60 and
  // 50) are nearer to the start than the target, so a filter that lets one through changes the
  // result.
  Make("trigger", {0, 80}, {10, 2}).isTrigger = true;
  Make("disabled", {0, 70}, {10, 2}).SetEnabled(false);
  Make("quay", {0, 60}, {10, 2}, "Dock");
  Make("inactive", {0, 50}, {10, 2}).sceneObject().SetActive(false);
  Make("behind", {0, 120}, {10, 2});
  BoxCollider2D& target = Make("target", {0, 40}, {10, 4});  // top at 42
  Make("below", {0, 20}, {10, 2});

  // Infinity is tried beside a finite length because infinity times the zero x component of the
  // direction would be NaN. Both must give 100 - 42 = 58.
  for (float distance : {100.0f, kInfinity}) {
    SCOPED_TRACE(distance);
    RaycastHit2D hit = Physics2D::Raycast({0, 100}, {0, -1}, distance, ship);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &target);
    EXPECT_NEAR(hit.point.x, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.point.y, 42.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 58.0f, 1e-3f);
  }
  // The direction has length 3, yet the fraction stays 58 / 100: distance is in world units, not
  // in multiples of the direction vector.
  EXPECT_NEAR(Physics2D::Raycast({0, 100}, {0, -3}, 100.0f, ship).fraction, 0.58f, 1e-5f);
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, dock).collider->sceneObject().name(), "quay");
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}).collider->sceneObject().name(), "quay");
  EXPECT_FALSE(Physics2D::Raycast({0, 100}, {0, -1}, 57.0f, ship));  // short of the target
  // A zero direction cannot be normalised, so the query has to report a miss.
  EXPECT_FALSE(Physics2D::Raycast({0, 100}, {0, 0}, kInfinity, ship));

  Physics2D::SetQueriesHitTriggers(true);
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, ship).collider->sceneObject().name(), "trigger");
}

TEST_F(PhysicsQueryTest, RaySeesTransformsAndCollidersChangedSinceTheLastStep) {
  BoxCollider2D& target = Make("target", {0, 40}, {10, 4});
  BoxCollider2D& below = Make("below", {0, 20}, {10, 2});
  // Gives physics a frame with both boxes in their first places, so the move that follows is a
  // change the query itself has to pick up.
  rt.RunFrame(0.02);
  target.sceneObject().transform().SetPosition({100, 40, 0});  // no step in between
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, ship).collider, &below);

  // The release of a container: its collider off for the ray, then on and seen again at once.
  target.sceneObject().transform().SetPosition({0, 40, 0});
  target.SetEnabled(false);
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, ship).collider, &below);
  target.SetEnabled(true);
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, ship).collider, &target);

  // Created after the frame, with its top at 61, it must win over the target at once; moving it to
  // another layer must hide it just as quickly.
  BoxCollider2D& fresh = Make("fresh", {0, 60}, {10, 2});
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, ship).collider, &fresh);
  fresh.sceneObject().SetLayer(Layers::NameToLayer("Dock"));
  EXPECT_EQ(Physics2D::Raycast({0, 100}, {0, -1}, kInfinity, ship).collider, &target);
}

TEST_F(PhysicsQueryTest, RayStartingInsideAColliderHitsItAtTheOrigin) {
  BoxCollider2D& around = Make("around", {0, 0}, {10, 10});
  BoxCollider2D& below = Make("below", {0, -20}, {10, 2});
  // The start (1, 2) lies within the box, which spans -5 to 5. The hit has no face to report, so
  // its normal points back against the ray.
  RaycastHit2D hit = Physics2D::Raycast({1, 2}, {0, -1}, kInfinity, ship);
  EXPECT_EQ(hit.collider, &around);
  EXPECT_EQ(hit.point, glm::vec2(1, 2));
  EXPECT_EQ(hit.normal, glm::vec2(0, 1));
  EXPECT_EQ(hit.distance, 0.0f);

  // Now the enclosing box is skipped and the ray goes on to the one below it.
  Physics2D::SetQueriesStartInColliders(false);
  EXPECT_EQ(Physics2D::Raycast({1, 2}, {0, -1}, kInfinity, ship).collider, &below);
}

// The collider's world shape follows its transform: offset, lossy scale and z-rotation.
struct ShapeCase {
  const char* name;
  glm::vec2 size;
  glm::vec2 offset;
  glm::vec3 parentScale;
  float angleDegrees;
  float rayX;
  std::optional<float> top;  // where a ray down at rayX lands, none for a miss
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PhysicsShapeTest : public PhysicsQueryTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(PhysicsShapeTest, RayLandsOnTheTransformedBox) {
  const ShapeCase& c = GetParam();
  SceneObject& parent = NewObject("parent");
  BoxCollider2D& box = Make("box", {0, 0}, c.size);
  box.offset = c.offset;
  // The box is attached while the parent is still unscaled, so the scale set next reaches it
  // through the hierarchy alone.
  box.sceneObject().transform().SetParent(&parent.transform());
  parent.transform().SetLocalScale(c.parentScale);
  box.sceneObject().transform().SetLocalEulerAngles({0, 0, c.angleDegrees});

  RaycastHit2D hit = Physics2D::Raycast({c.rayX, 100}, {0, -1}, kInfinity, ship);
  ASSERT_EQ(static_cast<bool>(hit), c.top.has_value());
  if (c.top) {
    EXPECT_NEAR(hit.point.y, *c.top, 1e-3f);
    EXPECT_NEAR(box.bounds().max().y, *c.top, 1e-4f);
  }
}

// The offset is scaled and turned with the box. ScaledByParent: (1 + 1) * 3 = 6. Mirrored: offset
// 3 becomes x = -3, where the ray falls. Rotated: 2 by 6 becomes 6 by 2, so x = 2.5 still hits, at
// height 1. RotatedOffset: (0, 3) turns into (-3, 0).
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsShapeTest,
                         ::testing::Values(ShapeCase{"Plain", {2, 2}, {0, 0}, {1, 1, 1}, 0, 0, 1.0f},
                                           ShapeCase{"Offset", {2, 2}, {0, 3}, {1, 1, 1}, 0, 0, 4.0f},
                                           ShapeCase{"OffsetSideways", {2, 2}, {3, 0}, {1, 1, 1}, 0, 0, std::nullopt},
                                           ShapeCase{"ScaledByParent", {2, 2}, {0, 1}, {1, 3, 1}, 0, 0, 6.0f},
                                           ShapeCase{"Mirrored", {2, 2}, {3, 0}, {-1, 1, 1}, 0, -3, 1.0f},
                                           ShapeCase{"Rotated", {2, 6}, {0, 0}, {1, 1, 1}, 90, 2.5f, 1.0f},
                                           ShapeCase{"RotatedOffset", {2, 2}, {0, 3}, {1, 1, 1}, 90, -3, 1.0f}),
                         [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsQueryTest, BoundsAreTheWorldBoxOfTheShape) {
  BoxCollider2D& box = Make("box", {10, 20}, {4, 2});
  box.offset = {1, 0};
  box.sceneObject().transform().SetPosition({10, 20, 5});
  box.sceneObject().transform().SetLocalEulerAngles({0, 0, 90});
  // The quarter turn carries the offset (1, 0) to (0, 1), so the centre is at y = 21, and it swaps
  // the half sizes (2, 1) to (1, 2).
  Bounds b = box.bounds();
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  EXPECT_NEAR(b.center.y, 21.0f, 1e-4f);
  EXPECT_NEAR(b.center.z, 5.0f, 1e-4f);
  EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
}

TEST_F(PhysicsQueryTest, OverlapPointFindsTheEnabledSolidColliderOnTheMask) {
  BoxCollider2D& crate = Make("crate", {0, 0}, {4, 4});
  Make("trigger", {0, 0}, {8, 8}).isTrigger = true;
  Make("quay", {0, 0}, {6, 6}, "Dock");
  // All three boxes contain (1, 1). At x = 2.5 the point has left the crate (half width 2) but is
  // still in the quay (3) and the trigger (4), which is passed over.
  EXPECT_EQ(Physics2D::OverlapPoint({1, 1}, ship), &crate);
  EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0}, ship), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0})->sceneObject().name(), "quay");
  crate.SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({1, 1}, ship), nullptr);
}

}  // namespace
}  // namespace qs
