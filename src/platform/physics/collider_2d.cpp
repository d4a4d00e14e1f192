/*
 * Keeps a collider registered with the PhysicsSystem while it is enabled and works out where its
 * box stands in the world. worldShape combines the subclass's localBox with the transform; the
 * system builds fixtures and answers queries from it, and bounds turns it into an upright box.
 */
#include "platform/physics/collider_2d.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

Collider2D::~Collider2D() {
  // Normally gone at OnDisable already; this only guards a collider freed while registered.
  if (system_) system_->Unregister(*this);
}

void Collider2D::OnEnable() {
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->Register(*this);
}

void Collider2D::OnDisable() {
  if (system_) system_->Unregister(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  const Scene* scene = sceneObject().scene();
  if (!scene) return GetComponentInParent<Rigidbody2D>();
  // The version starts at UINT64_MAX, so the first call searches. A null result is cached too,
  // sparing static colliders a walk up their parents on every sync.
  if (rigidbodyVersion_ != scene->hierarchyVersion()) {
    rigidbody_ = GetComponentInParent<Rigidbody2D>();
    rigidbodyVersion_ = scene->hierarchyVersion();
  }
  return rigidbody_;
}

Collider2D::WorldShape Collider2D::worldShape() const {
  const Transform& t = transform();
  const glm::vec3 p = t.position();
  const glm::vec3 s = t.lossyScale();
  // The 2D angle is where the object's x axis points in the plane.
  const glm::vec3 right = t.rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
  const LocalBox box = localBox();
  WorldShape shape;
  shape.position = {p.x, p.y};
  // An x axis pointing straight along z has no direction in the plane, so the angle falls back to
  // 0.
  shape.angle = (right.x == 0.0f && right.y == 0.0f) ? 0.0f : std::atan2(right.y, right.x);
  shape.center = box.center * glm::vec2(s.x, s.y);
  // A mirrored object has negative scale: size 2 at scale -3 still gives half-width 3, while the
  // centre above keeps its sign and flips sides.
  shape.halfExtents = glm::abs(box.size * glm::vec2(s.x, s.y)) * 0.5f;
  return shape;
}

Bounds Collider2D::bounds() const {
  const WorldShape shape = worldShape();
  const float c = std::cos(shape.angle);
  const float s = std::sin(shape.angle);
  const glm::vec2 center =
      shape.position + glm::vec2(c * shape.center.x - s * shape.center.y, s * shape.center.x + c * shape.center.y);
  const glm::vec2 h = shape.halfExtents;
  const float ac = std::abs(c);
  const float as = std::abs(s);
  Bounds b;
  b.center = {center.x, center.y, transform().position().z};
  // Half-size (2, 1) turned 90 degrees gives (1, 2).
  b.extents = {ac * h.x + as * h.y, as * h.x + ac * h.y, 0.0f};
  return b;
}

}  // namespace qs
