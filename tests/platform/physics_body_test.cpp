/*
 * Checks how bodies move and leave the physics world, with the fixture's frames each advancing one
 * step. Moves are requested through the body, carried out by the step, and then read back from the
 * transform or by a component's update. Overlaps are observed through a component that records
 * trigger entries. The later tests cover switched-off and destroyed bodies, and the last one runs
 * the same components in a runtime that has no physics system.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/physics_fixture.h"

namespace qs {
namespace {

using ::testing::ElementsAre;

// Keeps one entry per call, so a repeated entry shows up as a longer list.
struct TriggerLog : Component {
  std::vector<Collider2D*> others;
  void OnTriggerEnter2D(Collider2D& other) override { others.push_back(&other); }
};

// Walks toward a point through its body, once per physics step, as the dock workers do.
struct Walker : Component {
  glm::vec2 endPosition{0.0f};
  float walkSpeed = 10.0f;
  std::vector<glm::vec2> seenInUpdate;
  void FixedUpdate() override {
    auto* body = GetComponent<Rigidbody2D>();
    glm::vec2 direction = endPosition - body->position();
    // On arrival the direction has no length and normalizing it would give NaN, so the walker
    // stands still. Otherwise a step covers 0.02 s x 10 = 0.2 units.
    if (glm::length(direction) < 1e-4f) return;
    body->MovePosition(body->position() + glm::normalize(direction) * Time::fixedDeltaTime() * walkSpeed);
  }
  void Update() override { seenInUpdate.push_back(GetComponent<Rigidbody2D>()->position()); }
};

using PhysicsBodyTest = test::PhysicsTest;

TEST_F(PhysicsBodyTest, MovePositionTakesEffectInTheNextStepAndKeepsDepth) {
  SceneObject& parent = NewObject("parent");
  parent.transform().SetPosition({100, 0, 0});
  SceneObject& o = NewObject("docker", &parent.transform());
  o.transform().SetLocalPosition({0, 0, 7});
  auto& body = o.AddComponent<Rigidbody2D>();
  body.MovePosition({10, -70});
  body.MovePosition({12, -75});  // the last call wins
  EXPECT_EQ(body.position(), glm::vec2(100, 0));
  Step();
  const glm::vec3 p = o.transform().position();
  EXPECT_NEAR(p.x, 12.0f, 1e-4f);
  EXPECT_NEAR(p.y, -75.0f, 1e-4f);
  EXPECT_NEAR(p.z, 7.0f, 1e-4f);
  // The target is in world space: under a parent at x = 100, world 12 is local -88.
  EXPECT_NEAR(o.transform().localPosition().x, -88.0f, 1e-4f);
}

TEST_F(PhysicsBodyTest, WalkingThroughTheBodyMovesTheTransformWithinEachStep) {
  SceneObject& o = Make("docker", {0, 0}, {2, 4}, true);
  o.AddComponent<Rigidbody2D>();
  auto& walker = o.AddComponent<Walker>();
  walker.endPosition = {100, 0};
  Step(50);  // 1 s at 10 units per second
  EXPECT_NEAR(o.transform().position().x, 10.0f, 1e-3f);
  ASSERT_EQ(walker.seenInUpdate.size(), 50u);
  // The frame's update already sees the step's move.
  EXPECT_NEAR(walker.seenInUpdate[0].x, 0.2f, 1e-5f);
}

TEST_F(PhysicsBodyTest, WalkersMeetThroughTheirTriggersOnce) {
  SceneObject& left = Make("left", {-20, 0}, {2, 4}, true);
  // The goals lie beyond each other, so the two walk through and do not stop on contact. Their
  // centres start 40 apart and close at 20 units/s; boxes 2 wide touch once 38 units are covered
  // (1.9 s) and part after 42 (2.1 s).
  left.AddComponent<Rigidbody2D>();
  left.AddComponent<Walker>().endPosition = {30, 0};
  auto& leftLog = left.AddComponent<TriggerLog>();
  SceneObject& right = Make("right", {20, 0}, {2, 4}, true);
  right.AddComponent<Rigidbody2D>();
  right.AddComponent<Walker>().endPosition = {-30, 0};
  auto& rightLog = right.AddComponent<TriggerLog>();
  Step(150);  // they meet at about 1.9 s and are apart again from 2.1 s
  EXPECT_THAT(leftLog.others, ElementsAre(right.GetComponent<BoxCollider2D>()));
  EXPECT_THAT(rightLog.others, ElementsAre(left.GetComponent<BoxCollider2D>()));
}

TEST_F(PhysicsBodyTest, BodyNotSimulatedIgnoresMovesAndQueries) {
  SceneObject& o = Make("docker", {0, 0}, {2, 2}, false);
  auto& body = o.AddComponent<Rigidbody2D>();
  body.simulated = false;
  body.MovePosition({5, 5});
  Step();
  EXPECT_EQ(body.position(), glm::vec2(0, 0));
  EXPECT_FALSE(Physics2D::Raycast({0, 10}, {0, -1}));
  // Queries see the body again at once, with no step in between.
  body.simulated = true;
  EXPECT_TRUE(Physics2D::Raycast({0, 10}, {0, -1}));
}

TEST_F(PhysicsBodyTest, DestroyedObjectsLeaveTheWorld) {
  SceneObject& trigger = Make("trigger", {0, 0}, {4, 4}, true);
  auto& log = trigger.AddComponent<TriggerLog>();
  SceneObject& doomed = Make("doomed", {0, 1}, {2, 2}, false);
  Make("child", {0, -1}, {2, 2}, false).transform().SetParent(&doomed.transform());
  SceneObject& floor = Make("floor", {0, -20}, {10, 2}, false);
  Step();
  // The entries are doomed and its child, both overlapping the trigger. The floor is the fourth
  // body and lies out of reach.
  ASSERT_EQ(log.others.size(), 2u);
  ASSERT_EQ(physics.bodyCount(), 4);
  Destroy(&doomed);
  EXPECT_EQ(physics.bodyCount(), 2);  // gone at once: nothing may touch it later this frame
  // The ray runs through the place of both destroyed boxes and through the trigger, which queries
  // pass over here, and so reaches the floor.
  EXPECT_EQ(Physics2D::Raycast({0, 10}, {0, -1}).collider, floor.GetComponent<BoxCollider2D>());
  Step(3);
  EXPECT_EQ(physics.bodyCount(), 2);
  EXPECT_EQ(log.others.size(), 2u);

  // Made and destroyed between two steps: never touched, nothing left behind.
  Destroy(&Make("late", {1, 0}, {2, 2}, false));
  Step(2);
  EXPECT_EQ(log.others.size(), 2u);
  EXPECT_EQ(physics.bodyCount(), 2);

  rt.ResetScene();
  EXPECT_EQ(physics.bodyCount(), 0);
}

// Without a physics system the calls must be harmless: moves are dropped, queries find nothing and
// the layer matrix reads as ignoring nothing.
TEST(PhysicsWithoutSystemTest, ComponentsAndQueriesDoNothing) {
  Runtime rt;
  SceneObject& o = NewObject("docker");
  auto& box = o.AddComponent<BoxCollider2D>();
  box.isTrigger = true;
  auto& body = o.AddComponent<Rigidbody2D>();
  body.MovePosition({3, 3});
  Physics2D::IgnoreLayerCollision(0, 0);
  rt.RunFrame(0.02);
  EXPECT_EQ(body.position(), glm::vec2(0, 0));
  EXPECT_FALSE(Physics2D::Raycast({0, 10}, {0, -1}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(0, 0));
}

}  // namespace
}  // namespace qs
