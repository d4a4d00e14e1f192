/*
 * Reads a body's place from its transform and stores a requested move on the body, which joins the
 * system's queue only when no target was pending.
 */
#include "platform/physics/rigidbody_2d.h"

#include "platform/physics/physics_system.h"
#include "platform/scene/transform.h"

namespace qs {

glm::vec2 Rigidbody2D::position() const {
  const glm::vec3 p = transform().position();
  return {p.x, p.y};
}

void Rigidbody2D::MovePosition(glm::vec2 target) {
  PhysicsSystem* system = PhysicsSystem::Find();
  if (!system) return;
  const bool queued = pendingMove_.has_value();
  pendingMove_ = target;
  if (!queued) system->QueueMove(*this);
}

}  // namespace qs
