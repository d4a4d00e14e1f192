// UserInput: turns the keyboard and game-pad axes, and swipes of a finger or the mouse, into
// the spreader's input vector every frame, and tilts the on-screen lever to match.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Transform;

class UserInput : public Component {
 public:
  float MAX_ROTATION = 20;          // degrees the lever tilts at full input
  float ROTATION_PIVOT_ANGLE = 90;  // degrees of the lever at rest
  // A swipe overrides an axis only once it has moved this far (screen pixels).
  static constexpr float SWIPE_THRESHOLD = 25;
  // Share of the way the lever turns toward its target per second of frame time.
  static constexpr float LEVER_RATE = 5;

  glm::vec3 userInputVector{0.0f};      // x: -1 left .. 1 right; y: -1 down .. 1 up; z: 0
  ObjRef<Transform> joystick;           // the on-screen lever
  glm::vec2 touchOrigin{-1.0f, -1.0f};  // screen point where the current touch began

  // The lever starts at its rest angle.
  void Awake() override;
  void Update() override;

 private:
  void TiltLever();

  // The lever's current local angles about y and z, in degrees.
  float leverAngleY = 90;
  float leverAngleZ = 90;
};

}  // namespace qs
