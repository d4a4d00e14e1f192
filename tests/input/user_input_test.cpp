// The input component on its own: axes, the 25-pixel swipe rule for fingers and the mouse,
// and the on-screen lever following the input.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "input/user_input.h"
#include "platform/input/input_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// Drives one UserInput component with injected axes, touches and mouse events, then checks its
// input vector, its recorded touch origin and the rotation of the lever assigned to it. Tests
// inject a state into the shared input system and then run frames, because the results are read
// after the component has had a frame to react. Swipe leaves the finger down, so a test of the
// release must call Lift too.
class UserInputTest : public test::RuntimeTest {
 protected:
  UserInputTest() {
    SceneObject& o = NewObject("UserInput");
    input = &o.AddComponent<UserInput>();
    lever = &NewObject("Lever", &o.transform()).transform();
    input->joystick = lever;
  }
  // A finger put down at `from` and moved to `to` (screen pixels, y up), still held.
  void Swipe(glm::vec2 from, glm::vec2 to) {
    // Press and move get a frame each, so `from` is recorded as the origin before the finger shows
    // up elsewhere.
    system.InjectTouch(0, from, TouchPhase::Began);
    RunFrames(1);
    system.InjectTouch(0, to, TouchPhase::Moved);
    RunFrames(1);
  }
  void Lift(glm::vec2 at) {
    system.InjectTouch(0, at, TouchPhase::Ended);
    RunFrames(1);
  }
  glm::vec2 Vector() const { return {input->userInputVector.x, input->userInputVector.y}; }

  // This initializer runs before the constructor body, so the input system exists when the
  // component is added.
  InputSystem& system = rt.AddSystem<InputSystem>();
  UserInput* input = nullptr;
  Transform* lever = nullptr;
};

TEST_F(UserInputTest, AxesGiveTheInputVector) {
  system.SetInjectedAxis("Horizontal", -0.5f);
  system.SetInjectedAxis("Vertical", 1.0f);
  RunFrames(1);
  EXPECT_EQ(input->userInputVector, glm::vec3(-0.5f, 1.0f, 0.0f));
  system.ClearInjected();
  RunFrames(1);
  EXPECT_EQ(input->userInputVector, glm::vec3(0.0f));
}

struct SwipeCase {
  glm::vec2 moved;  // from where the finger came down
  glm::vec2 expected;
};

class SwipeTest : public UserInputTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, AFingerOverridesTheAxisOfItsMainDirectionPast25Pixels) {
  const SwipeCase k = GetParam();
  const glm::vec2 origin(200, 300);
  Swipe(origin, origin + k.moved);
  EXPECT_EQ(Vector(), k.expected);
  EXPECT_EQ(input->touchOrigin, origin);
  Lift(origin + k.moved);
  EXPECT_EQ(Vector(), glm::vec2(0));
  // An x of -1 means that no touch is being followed.
  EXPECT_EQ(input->touchOrigin.x, -1.0f);
}

// The limit is strict and applies per axis: 25 gives nothing and 30 gives 1, while (-18, 18) is
// about 25.5 long yet gives nothing. The smaller axis is dropped, and the tie (26, 26) goes to the
// vertical.
INSTANTIATE_TEST_SUITE_P(Swipes, SwipeTest,
                         ::testing::Values(SwipeCase{{20, 0}, {0, 0}}, SwipeCase{{0, -20}, {0, 0}},
                                           SwipeCase{{25, 0}, {0, 0}}, SwipeCase{{30, 0}, {1, 0}},
                                           SwipeCase{{-30, 10}, {-1, 0}}, SwipeCase{{10, -30}, {0, -1}},
                                           SwipeCase{{26, 26}, {0, 1}}, SwipeCase{{-18, 18}, {0, 0}}));

TEST_F(UserInputTest, ASwipeLeavesTheOtherAxisToTheKeys) {
  system.SetInjectedAxis("Vertical", -1.0f);
  // The move is (40, -10): x passes 25 and becomes 1, while the -1 in y comes from the injected
  // axis.
  Swipe({100, 100}, {140, 90});
  EXPECT_EQ(Vector(), glm::vec2(1, -1));
}

TEST_F(UserInputTest, AMouseDragSwipesLikeAFinger) {
  system.InjectMousePosition({100, 100});
  system.InjectMouseButton(0, true);
  RunFrames(1);
  system.InjectMousePosition({100, 140});
  RunFrames(1);
  EXPECT_EQ(Vector(), glm::vec2(0, 1));
  system.InjectMouseButton(0, false);
  RunFrames(1);
  EXPECT_EQ(Vector(), glm::vec2(0));
  EXPECT_EQ(input->touchOrigin.x, -1.0f);
}

// Two rotations are the same turn when their quaternions agree up to sign.
float Agreement(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)); }

TEST_F(UserInputTest, TheLeverTiltsTowardTheInputAndBack) {
  Transform& reference = NewObject("Reference").transform();
  auto expect = [&](float yAngle, float zAngle) {
    reference.SetLocalEulerAngles({0, yAngle, zAngle});
    // The dot product is the cosine of half the angle between the rotations, so 1e-4 allows about
    // 1.6 degrees.
    EXPECT_NEAR(Agreement(lever->localRotation(), reference.localRotation()), 1.0f, 1e-4f)
        << "y " << yAngle << " z " << zAngle;
  };
  system.SetInjectedAxis("Horizontal", 1.0f);
  RunFrames(180);
  // At rest both angles are 90; full horizontal input takes 20 degrees off z, and full downward
  // input takes 20 off y.
  expect(90, 70);
  system.SetInjectedAxis("Horizontal", 0.0f);
  system.SetInjectedAxis("Vertical", -1.0f);
  RunFrames(180);
  expect(70, 90);
  system.SetInjectedAxis("Vertical", 0.0f);
  RunFrames(180);
  expect(90, 90);
}

}  // namespace
}  // namespace qs
