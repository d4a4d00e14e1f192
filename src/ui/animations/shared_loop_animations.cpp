/*
 * Plays an endless motion by computing the pose afresh from a stored rest pose in each frame.
 * Enabling starts the Animation coroutine, which reads the rest pose, then lets UpdateTime move a
 * phase back and forth between 0 and 1 and hands it to the motion chosen by itemAnimation.
 * Configure has to come before enabling for a random offset to count, since the offset is read
 * once at the start.
 */
#include "ui/animations/shared_loop_animations.h"

#include <algorithm>

#include "core/penner_animation.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/scene/transform.h"

namespace qs {

using P = PennerAnimation;

void SharedLoopAnimations::Configure() {
  if (!randomizeOffset) return;
  offset = Random::value();
  randomizeOffset = false;
}

void SharedLoopAnimations::OnEnable() { running_ = StartRoutine(Animation()); }

void SharedLoopAnimations::OnDisable() { StopRoutine(running_); }

Routine SharedLoopAnimations::Animation() {
  // Read once, before the loop: reading it in each frame would add the motion to itself and the
  // object would drift.
  const glm::vec3 restPosition = transform().localPosition();
  const glm::vec3 restScale = transform().localScale();
  // The rest rotation as the transform's own Euler angles (z, then x, then y).
  const glm::vec3 restRotation = transform().localEulerAngles();
  float rampMod = 1;
  float t = offset;
  for (;;) {
    UpdateTime(t, rampMod);
    switch (itemAnimation) {
      case AvailableAnimations::Squeeze: Squeeze(t, restScale); break;
      case AvailableAnimations::Rock: Rock(t, restRotation); break;
      case AvailableAnimations::Hover: Hover(t, restPosition); break;
      case AvailableAnimations::Sway: Sway(t, restPosition); break;
      case AvailableAnimations::HoverOnZ: HoverOnZ(t, restPosition); break;
    }
    co_await NextFrame{};
  }
}

void SharedLoopAnimations::UpdateTime(float& t, float& rampMod) const {
  t += Time::deltaTime() * rampMod * animationSpeed;
  // Exactly 0 or 1 does not turn yet: the next step past the end does.
  if (t < 0 || t > 1) {
    // At speed 1, t = 0.98 and a frame of 0.05 give 1.03: t becomes 1 and the next step goes down
    // to 0.95. Without the clamp a shorter next frame could leave t outside, turn it again and
    // hold it there.
    rampMod = -rampMod;
    t = std::clamp(t, 0.0f, 1.0f);
  }
}

void SharedLoopAnimations::Squeeze(float t, const glm::vec3& s) {
  // With a rest scale of 1 and changeInValue 0.1, x goes from 0.9 to 1 while y, fed 1 - t, goes
  // from 1 to 0.9.
  const float c = changeInValue;
  transform().SetLocalScale(
      {P::CubicEaseInOut(t, s.x - c, c * s.x, 1), P::CubicEaseInOut(1 - t, s.y - c, c * s.y, 1), s.z});
}

void SharedLoopAnimations::Rock(float t, const glm::vec3& rest) {
  // The rest tilt's x and y stay; its z angle is replaced by the swing about 0.
  const float z = (P::CubicEaseInOut(t, 0, 1, 1) - 0.5f) * changeInValue;
  // changeInValue is the whole swing: 10 tilts from -5 to 5 degrees.
  transform().SetLocalEulerAngles({rest.x, rest.y, z});
}

void SharedLoopAnimations::Hover(float t, const glm::vec3& p) {
  // The rest is one end of the path, not its middle: p.y = 5 and changeInValue 2 move between 5
  // and 7.
  transform().SetLocalPosition({p.x, P::QuadEaseInOut(t, p.y, changeInValue, 1), p.z});
}

void SharedLoopAnimations::Sway(float t, const glm::vec3& p) {
  transform().SetLocalPosition({P::QuadEaseInOut(t, p.x, changeInValue, 1), p.y, p.z});
}

void SharedLoopAnimations::HoverOnZ(float t, const glm::vec3& p) {
  transform().SetLocalPosition({p.x, p.y, P::QuadEaseInOut(t, p.z, changeInValue, 1)});
}

}  // namespace qs
