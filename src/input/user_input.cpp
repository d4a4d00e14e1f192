/*
 * Reads the axes each frame, lets a held swipe replace one of them, and stores the result in
 * userInputVector, from which TiltLever then moves the lever. Between frames touchOrigin keeps the
 * swipe's start and the two lever angles keep the smoothed tilt.
 */
#include "input/user_input.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "platform/input/input.h"
#include "platform/loop/clock.h"
#include "platform/scene/transform.h"

namespace qs {

namespace {

float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

// The pointer that may swipe this frame: the first finger, else the primary mouse button
// (touches also drive the mouse, but the finger is the truer source when there is one).
struct Pointer {
  bool down = false;  // went down this frame
  bool held = false;
  glm::vec2 position{0.0f};
};

// With a finger on the screen the mouse is not read at all. A finger that ended or was cancelled
// this frame counts as not held.
Pointer ReadPointer() {
  Pointer p;
  if (Input::touchCount() > 0) {
    const Touch t = Input::GetTouch(0);
    p.position = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    return p;
  }
  p.position = Input::mousePosition();
  p.down = Input::GetMouseButtonDown(0);
  p.held = Input::GetMouseButton(0);
  return p;
}

}  // namespace

void UserInput::Awake() {
  leverAngleY = ROTATION_PIVOT_ANGLE;
  leverAngleZ = ROTATION_PIVOT_ANGLE;
}

void UserInput::Update() {
  glm::vec3 v(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"), 0.0f);

  const Pointer pointer = ReadPointer();
  if (pointer.down) touchOrigin = pointer.position;
  if (pointer.held) {
    // Measured from the start of the press, so a finger resting off-centre keeps steering. An
    // offset of (40, -30) sets x to 1 and leaves y to the axis; (20, -30) sets y to -1.
    const glm::vec2 d = pointer.position - touchOrigin;
    const float ax = std::abs(d.x);
    const float ay = std::abs(d.y);
    if (ax > ay && ax > SWIPE_THRESHOLD) {
      v.x = Sign(d.x);
    } else if (ay >= ax && ay > SWIPE_THRESHOLD) {
      v.y = Sign(d.y);
    }
  } else {
    touchOrigin.x = -1;
  }

  userInputVector = v;
  TiltLever();
}

void UserInput::TiltLever() {
  if (!joystick) return;
  const float x = userInputVector.x;
  const float y = userInputVector.y;
  // Sideways input wins, so one angle at most has a target off rest: x = 1 aims z at 70, and y = 1
  // with x = 0 aims y at 110.
  const float targetZ = x != 0 ? ROTATION_PIVOT_ANGLE - x * MAX_ROTATION : ROTATION_PIVOT_ANGLE;
  const float targetY = x != 0 ? ROTATION_PIVOT_ANGLE : ROTATION_PIVOT_ANGLE + y * MAX_ROTATION;
  // A 0.02 s frame covers 0.1 of the way; from 0.2 s on the clamp stops at the target instead of
  // overshooting.
  const float k = std::clamp(Time::deltaTime() * LEVER_RATE, 0.0f, 1.0f);
  leverAngleY = glm::mix(leverAngleY, targetY, k);
  leverAngleZ = glm::mix(leverAngleZ, targetZ, k);
  joystick->SetLocalEulerAngles({0.0f, leverAngleY, leverAngleZ});
}

}  // namespace qs
