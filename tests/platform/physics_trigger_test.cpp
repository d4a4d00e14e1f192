/*
 * Checks when, and to whom, PhysicsSystem delivers OnTriggerEnter2D. Tests place boxes through the
 * shared fixture, move or toggle them between calls to Step, and read what TriggerLog components
 * recorded. An entry is expected once per overlap, on the objects of both colliders and on the
 * parent that holds the body, and again after the pair has parted or a collider was switched off
 * and on. Further tests cover pairs that stay silent, delivery order, hooks that alter their
 * partners while entries are pending, and rays against a solid box that keeps moving.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/physics_fixture.h"

namespace qs {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Remembers every trigger entry it hears: the other collider, and where its own object stood.
struct TriggerLog : Component {
  // Plain pointers, not owned: they may outlive the collider they name, so tests compare addresses
  // only. Entry i here belongs to entry i of entryY.
  std::vector<Collider2D*> others;
  std::vector<float> entryY;
  std::function<void(Collider2D&)> onEnter;
  void OnTriggerEnter2D(Collider2D& other) override {
    others.push_back(&other);
    entryY.push_back(transform().position().y);
    // Runs after the entry is recorded, so the log is complete even when the hook disables or
    // destroys partners. The check is needed because calling an empty std::function throws.
    if (onEnter) onEnter(other);
  }
};

// The object must have a BoxCollider2D, because the component pointer is dereferenced directly.
BoxCollider2D& Box(SceneObject& o) { return *o.GetComponent<BoxCollider2D>(); }

// Lowers its object by code in every physics step, as the spreader is driven.
struct Lowering : Component {
  float speed = 5.0f;
  // Writes the transform rather than a velocity, so physics sees a series of small jumps of speed
  // * fixedDeltaTime each.
  void FixedUpdate() override {
    glm::vec3 p = transform().position();
    p.y -= speed * Time::fixedDeltaTime();
    transform().SetPosition(p);
  }
};

class PhysicsTriggerTest : public test::PhysicsTest {
 protected:
  // Sets the world position, with z put back to 0, in a single jump; nothing is reported until the
  // next Step.
  static void MoveTo(SceneObject& o, glm::vec2 at) { o.transform().SetPosition({at, 0.0f}); }
};

TEST_F(PhysicsTriggerTest, EntryReachesEveryEnabledComponentOfBothObjectsOncePerEntry) {
  SceneObject& spreader = Make("spreader", {0, 50}, {4, 2}, true);
  auto& first = spreader.AddComponent<TriggerLog>();
  auto& second = spreader.AddComponent<TriggerLog>();
  auto& disabled = spreader.AddComponent<TriggerLog>();
  disabled.SetEnabled(false);
  SceneObject& crate = Make("crate", {0, 0}, {4, 4}, false);
  auto& crateLog = crate.AddComponent<TriggerLog>();
  // Starts apart (the spreader's lower edge is at 49, the crate's top at 2), so the logs must
  // still be empty before the move.
  Step(3);
  EXPECT_THAT(first.others, IsEmpty());

  // With a half height of 1 the lower edge is now at 1.5, half a unit into the crate.
  MoveTo(spreader, {0, 2.5f});  // teleported into overlap: reported in the very next step
  Step();
  EXPECT_THAT(first.others, ElementsAre(&Box(crate)));
  EXPECT_THAT(second.others, ElementsAre(&Box(crate)));
  EXPECT_THAT(crateLog.others, ElementsAre(&Box(spreader)));

  Step(50);  // a second in overlap, longer than a body takes to fall asleep
  EXPECT_EQ(first.others.size(), 1u);
  EXPECT_EQ(crateLog.others.size(), 1u);

  // The step at y = 50 is what ends the first overlap. Without it no step would run with the pair
  // apart, and the return would not be a new entry.
  MoveTo(spreader, {0, 50});
  Step();
  MoveTo(spreader, {0, 2.5f});
  Step();
  EXPECT_THAT(first.others, ElementsAre(&Box(crate), &Box(crate)));
  EXPECT_THAT(second.others, ElementsAre(&Box(crate), &Box(crate)));
  EXPECT_THAT(crateLog.others, ElementsAre(&Box(spreader), &Box(spreader)));
  EXPECT_THAT(disabled.others, IsEmpty());
}

TEST_F(PhysicsTriggerTest, TwoTriggersBothHearTheEntry) {
  SceneObject& a = Make("a", {0, 0}, {2, 2}, true);
  SceneObject& b = Make("b", {10, 0}, {2, 2}, true);
  auto& logA = a.AddComponent<TriggerLog>();
  auto& logB = b.AddComponent<TriggerLog>();
  Step();
  // b now spans x from 0 to 2 and a from -1 to 1. The second step shows that the pair is not
  // reported twice.
  MoveTo(b, {1, 0});
  Step(2);
  EXPECT_THAT(logA.others, ElementsAre(&Box(b)));
  EXPECT_THAT(logB.others, ElementsAre(&Box(a)));
}

// What keeps an overlapping trigger pair silent.
struct SilentCase {
  const char* name;
  std::function<void(SceneObject& trigger, SceneObject& other)> setup;
};

// Lets GoogleTest name the case in its output; the std::function member would print as bytes.
void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSilentPairTest : public PhysicsTriggerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(PhysicsSilentPairTest, NothingIsDelivered) {
  SceneObject& trigger = Make("trigger", {0, 0}, {4, 4}, true);
  SceneObject& other = Make("other", {30, 0}, {4, 4}, false);
  auto& triggerLog = trigger.AddComponent<TriggerLog>();
  auto& otherLog = other.AddComponent<TriggerLog>();
  // The setup is applied while the boxes are 30 apart. Moving other to (1, 1) then overlaps two 4
  // by 4 boxes, so silence must come from the setup and not from distance. Five steps leave room
  // for a late delivery to show up.
  GetParam().setup(trigger, other);
  Step();
  MoveTo(other, {1, 1});
  Step(5);
  EXPECT_THAT(triggerLog.others, IsEmpty());
  EXPECT_THAT(otherLog.others, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSilentPairTest,
    ::testing::Values(SilentCase{"DisabledTrigger", [](SceneObject& t, SceneObject&) { Box(t).SetEnabled(false); }},
                      SilentCase{"DisabledOther", [](SceneObject&, SceneObject& o) { Box(o).SetEnabled(false); }},
                      SilentCase{"InactiveTriggerObject", [](SceneObject& t, SceneObject&) { t.SetActive(false); }},
                      SilentCase{"InactiveParentOfOther",
                                 [](SceneObject&, SceneObject& o) {
                                   // Only the parent is switched off: the other object's own flag
                                   // is untouched, and it must count as inactive through its
                                   // ancestor.
                                   SceneObject& parent = NewObject("parent");
                                   o.transform().SetParent(&parent.transform());
                                   parent.SetActive(false);
                                 }},
                      SilentCase{"IgnoredLayerPair",
                                 [](SceneObject& t, SceneObject& o) {
                                   // The ignore setting belongs to a pair of layers, so each
                                   // object has to be put on one of the two.
                                   t.SetLayer(20);
                                   o.SetLayer(21);
                                   Physics2D::IgnoreLayerCollision(20, 21);
                                 }},
                      SilentCase{"NeitherIsATrigger", [](SceneObject& t, SceneObject&) { Box(t).isTrigger = false; }},
                      SilentCase{"CollidersOfOneBody",
                                 [](SceneObject& t, SceneObject& o) {
                                   // Both colliders hang under one Rigidbody2D and so belong to
                                   // one body. They are no pair, although other still moves
                                   // relative to the trigger.
                                   SceneObject& body = NewObject("body");
                                   body.AddComponent<Rigidbody2D>();
                                   t.transform().SetParent(&body.transform());
                                   o.transform().SetParent(&body.transform());
                                 }},
                      SilentCase{"CollidersOfOneStaticObject",
                                 [](SceneObject& t, SceneObject& o) {
                                   // The other object's box is switched off so that it cannot be
                                   // the partner. What remains is a second box of the same size on
                                   // the trigger's own object, overlapping it from the start with
                                   // no Rigidbody2D involved.
                                   Box(o).SetEnabled(false);
                                   t.AddComponent<BoxCollider2D>().size = {4, 4};
                                 }},
                      SilentCase{
                          "BodyNotSimulated",
                          [](SceneObject&, SceneObject& o) { o.AddComponent<Rigidbody2D>().simulated = false; }}),
    [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTriggerTest, ColliderDisabledInOverlapNotifiesAgainWhenEnabledStillOverlapping) {
  SceneObject& trigger = Make("trigger", {0, 0}, {4, 4}, true);
  SceneObject& crate = Make("crate", {1, 1}, {4, 4}, false);
  auto& log = trigger.AddComponent<TriggerLog>();
  // The boxes are created overlapping, and that counts as an entry in the first step.
  Step();
  ASSERT_EQ(log.others.size(), 1u);
  Box(crate).SetEnabled(false);
  // This step runs with the collider off, which ends the overlap; enabling it again then starts a
  // new one without any movement.
  Step();
  Box(crate).SetEnabled(true);
  Step();
  EXPECT_THAT(log.others, ElementsAre(&Box(crate), &Box(crate)));
  Step(3);
  EXPECT_EQ(log.others.size(), 2u);

  // Off and on again between two steps, as a released container's collider is.
  Box(crate).SetEnabled(false);
  Box(crate).SetEnabled(true);
  // No step ran while the collider was off, so the toggle itself has to restart the pair.
  // Comparing only the enabled flag from step to step would miss it.
  Step();
  EXPECT_EQ(log.others.size(), 3u);
}

TEST_F(PhysicsTriggerTest, TriggerMovedByCodeEveryStepNoticesAStaticBoxWhenItReachesIt) {
  SceneObject& crate = Make("crate", {0, 0}, {4, 4}, false);  // top at y = 2
  SceneObject& spreader = Make("spreader", {0, 20}, {4, 2}, true);
  spreader.AddComponent<Rigidbody2D>();
  spreader.AddComponent<Lowering>().speed = 5.0f;  // 0.1 per step: about 3.6 s to reach the crate
  auto& log = spreader.AddComponent<TriggerLog>();
  // 300 steps of 0.1 take the spreader from y = 20 to -10, past the crate's bottom at -2, so the
  // single entry also shows that passing through and leaving add none.
  Step(300);  // on through the crate and out below it
  ASSERT_THAT(log.others, ElementsAre(&Box(crate)));
  // Reported in the step the bottom edge (y - 1) first came down onto the top face.
  EXPECT_GT(log.entryY[0], 2.9f);
  // Contact is due at y = 2 + 1 = 3. The window allows one step of 0.1 below that and a margin of
  // 0.05 above.
  EXPECT_LT(log.entryY[0], 3.05f);
}

// Cargo on a ship that bobs every step, far from any trigger: its body may wait where it was,
// but a trigger and a ray meet it where it is now, never where it was.
TEST_F(PhysicsTriggerTest, SolidBoxMovedAwayFromTriggersIsMetWhereItIsNow) {
  SceneObject& ship = NewObject("ship");
  SceneObject& crate = Make("crate", {0, 0}, {4, 4}, false);
  crate.transform().SetParent(&ship.transform());
  SceneObject& spreader = Make("spreader", {0, 50}, {4, 2}, true);
  auto& log = spreader.AddComponent<TriggerLog>();
  Step();
  for (int i = 1; i <= 20; ++i) {
    // x grows by 1.5 a step up to 30 while y cycles through 0.05, 0.1 and 0. The last pass, i =
    // 20, leaves 0.1, which puts the crate's top at 2.1.
    ship.transform().SetPosition({1.5f * static_cast<float>(i), 0.05f * static_cast<float>(i % 3), 0});
    Step();
  }
  const float x = crate.transform().position().x;
  ASSERT_FLOAT_EQ(x, 30.0f);
  const float top = crate.transform().position().y + 2.0f;
  // The crate now spans x from 28 to 32, so a ray at its old place must find nothing.
  EXPECT_EQ(Physics2D::Raycast({0, 20}, {0, -1}, 100, Physics2D::AllLayers).collider, nullptr);
  RaycastHit2D hit = Physics2D::Raycast({x, 20}, {0, -1}, 100, Physics2D::AllLayers);
  EXPECT_EQ(hit.collider, &Box(crate));
  EXPECT_NEAR(hit.point.y, top, 1e-3f);

  // At y = 1 the spreader covers 0 to 2, which would overlap a body left behind at the origin. An
  // entry here would mean the trigger met a stale position.
  MoveTo(spreader, {0, 1});  // where the crate stood at first
  Step();
  EXPECT_THAT(log.others, IsEmpty());
  MoveTo(spreader, {x, 1});
  Step();
  EXPECT_THAT(log.others, ElementsAre(&Box(crate)));
  // The crate moving on under the resting spreader stays one entry until it has left it.
  ship.transform().SetPosition({31.0f, 0, 0});
  Step();
  // At 31 the crate spans 29 to 33 against the spreader's 28 to 32, still one overlap. At 60 they
  // are apart, so the return to 30 is the second entry.
  ship.transform().SetPosition({60.0f, 0, 0});
  Step(2);
  ship.transform().SetPosition({30.0f, 0, 0});
  Step();
  EXPECT_THAT(log.others, ElementsAre(&Box(crate), &Box(crate)));
}

TEST_F(PhysicsTriggerTest, BodyObjectHearsTheEntriesOfColliderOnItsChildren) {
  SceneObject& spreader = NewObject("spreader");
  spreader.AddComponent<Rigidbody2D>();
  auto& bodyLog = spreader.AddComponent<TriggerLog>();
  SceneObject& grab = Make("grab", {0, 0}, {4, 2}, true);
  grab.transform().SetParent(&spreader.transform());
  auto& grabLog = grab.AddComponent<TriggerLog>();
  SceneObject& crate = Make("crate", {0, -10}, {4, 4}, false);
  auto& crateLog = crate.AddComponent<TriggerLog>();
  Step();
  // The child follows its parent to y = -7.5. Its lower edge at -8.5 is then below the crate's top
  // at -8.
  spreader.transform().SetPosition({0, -7.5f, 0});
  Step();
  // Both the object with the body and the child with the collider hear the entry, once each. The
  // crate is told of the child's collider, not of the body's object.
  EXPECT_THAT(bodyLog.others, ElementsAre(&Box(crate)));
  EXPECT_THAT(grabLog.others, ElementsAre(&Box(crate)));
  EXPECT_THAT(crateLog.others, ElementsAre(&Box(grab)));
}

TEST_F(PhysicsTriggerTest, SizeOffsetAndScaleChangesApplyWithoutRepeatingAnEntry) {
  SceneObject& holder = NewObject("holder");
  SceneObject& trigger = Make("trigger", {0, 0}, {2, 2}, true);
  trigger.transform().SetParent(&holder.transform());
  Make("crate", {6, 0}, {2, 2}, false);  // left face at x = 5
  auto& log = trigger.AddComponent<TriggerLog>();
  Step();
  // Growing around a fixed centre is enough to start an overlap; the trigger's transform does not
  // move.
  Box(trigger).size = {11, 2};  // right face at 5.5
  Step();
  ASSERT_EQ(log.others.size(), 1u);
  // The right face goes to 6 and the pair never parts, so a change of shape must not pass for a
  // new entry.
  Box(trigger).offset = {0.5f, 0};  // still overlapping, reshaped
  Step();
  holder.transform().SetLocalScale({0.8f, 1, 1});  // right face at (5.5 + 0.5) * 0.8 = 4.8: apart
  Step();
  EXPECT_EQ(log.others.size(), 1u);
  // The right face is now at 6 * 1.5 = 9, beyond 5 again: a second entry, caused by the parent's
  // scale alone.
  holder.transform().SetLocalScale({1.5f, 1, 1});
  Step();
  EXPECT_EQ(log.others.size(), 2u);
}

TEST_F(PhysicsTriggerTest, SimultaneousEntriesArriveInColliderCreationOrder) {
  SceneObject& trigger = Make("trigger", {0, 0}, {1, 1}, true);
  // Already near the trigger, not touching: its contact is older than the later ones.
  SceneObject& near = Make("near", {-1.6f, 0}, {2, 2}, false);
  SceneObject& a = Make("a", {100, 0}, {2, 2}, false);
  SceneObject& b = Make("b", {0, 100}, {2, 2}, false);
  auto& log = trigger.AddComponent<TriggerLog>();
  Step();
  ASSERT_THAT(log.others, IsEmpty());
  // The moves are made in reverse of the creation order, and all three boxes reach the trigger in
  // the same step. near closes a gap of 0.1: its right face goes from -0.6 to -0.2, past the
  // trigger's left face at -0.5. Neither the order of moves nor the age of a contact may decide
  // the delivery order.
  MoveTo(b, {0, 1});
  MoveTo(a, {1, 0});
  MoveTo(near, {-1.2f, 0});
  Step();
  EXPECT_THAT(log.others, ElementsAre(&Box(near), &Box(a), &Box(b)));
}

TEST_F(PhysicsTriggerTest, HookThatDisablesOrDestroysPartnersStopsTheirPendingEntries) {
  SceneObject& trigger = Make("trigger", {0, 50}, {4, 4}, true);
  SceneObject& first = Make("first", {-1, 0}, {2, 2}, false);
  SceneObject& second = Make("second", {1, 0}, {2, 2}, false);
  SceneObject& third = Make("third", {0, 1}, {2, 2}, false);
  auto& log = trigger.AddComponent<TriggerLog>();
  auto& firstLog = first.AddComponent<TriggerLog>();
  // The destroyed object's log is freed with it: it counts into the test's own variable.
  int secondHeard = 0;
  second.AddComponent<TriggerLog>().onEnter = [&](Collider2D&) { ++secondHeard; };
  auto& thirdLog = third.AddComponent<TriggerLog>();
  // All three boxes enter in one step, and first is the earliest created. While its entry is being
  // delivered, the hook disables it, destroys second and deactivates third, so the state of both
  // sides has to be checked again just before each pending delivery.
  log.onEnter = [&](Collider2D& other) {
    other.SetEnabled(false);
    Destroy(&second);
    third.SetActive(false);
  };
  Step();
  MoveTo(trigger, {0, 0});
  Step();
  EXPECT_THAT(log.others, ElementsAre(&Box(first)));
  EXPECT_THAT(firstLog.others, IsEmpty());  // its collider was disabled before its turn
  EXPECT_EQ(secondHeard, 0);
  EXPECT_THAT(thirdLog.others, IsEmpty());
  // With the hook gone, a late entry would be logged undisturbed, so the unchanged count means
  // that none arrived.
  log.onEnter = nullptr;
  Step(3);
  EXPECT_EQ(physics.bodyCount(), 1);  // only the trigger is left in the world
  EXPECT_EQ(log.others.size(), 1u);
}

}  // namespace
}  // namespace qs
