// SharedLoopAnimations: an endless idle motion of a UI element or a scene object while the
// component is enabled: a squeeze (squashing in x and y by turns), a rock (tilting back and
// forth), a hover (bobbing up), a sway (drifting right) or a hover along the depth axis. A phase
// runs from `offset` towards 1 and back to 0 at animationSpeed per second of scaled time and is
// shaped by an easing curve around the pose the object had when the component was enabled.
// Disabling stops the motion where it is; enabling again takes the current pose as the rest.
#pragma once

#include <glm/vec3.hpp>

#include "platform/loop/routine.h"
#include "platform/scene/component.h"

namespace qs {

class SharedLoopAnimations : public Component {
 public:
  enum class AvailableAnimations : int { Squeeze = 0, Rock = 1, Hover = 2, Sway = 3, HoverOnZ = 4 };

  // Authoring values.
  float changeInValue = 0.1f;    // amplitude: a scale amount, degrees (Rock) or local distance
  float animationSpeed = 1.0f;   // phase units per second: a full back-and-forth takes 2 / speed
  float offset = 0.0f;           // the phase the motion starts at (0..1)
  bool randomizeOffset = false;  // when configured: offset becomes a random phase, then cleared
  AvailableAnimations itemAnimation = AvailableAnimations::Squeeze;

  // Applies randomizeOffset (the authoring-time switch): call once the fields are set.
  void Configure();

  // The endless motion; started on the component each time it is enabled.
  Routine Animation();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateTime(float& t, float& rampMod) const;
  void Squeeze(float t, const glm::vec3& pivotScale);
  void Rock(float t, const glm::vec3& pivotEulerAngles);
  void Hover(float t, const glm::vec3& pivotLocation);
  void Sway(float t, const glm::vec3& pivotLocation);
  void HoverOnZ(float t, const glm::vec3& pivotLocation);

  RoutineHandle running_;
};

}  // namespace qs
