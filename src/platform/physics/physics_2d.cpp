/*
 * Forwards each static call to the current runtime's PhysicsSystem, looked up afresh every time,
 * so no state is kept here. Without a system, queries come back empty and setters are dropped, not
 * saved for a system added later.
 */
#include "platform/physics/physics_2d.h"

#include "platform/physics/physics_system.h"

namespace qs {

// The direction is normalised first: (3, 4) with distance 10 ends at origin + (6, 8). A zero
// direction hits nothing.
RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
  PhysicsSystem* system = PhysicsSystem::Find();
  return system ? system->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, int layerMask) {
  PhysicsSystem* system = PhysicsSystem::Find();
  return system ? system->OverlapPoint(point, layerMask) : nullptr;
}

// The matrix governs trigger contacts only; queries go by their layerMask.
void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsSystem* system = PhysicsSystem::Find();
  return system && system->GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics2D::queriesHitTriggers() {
  PhysicsSystem* system = PhysicsSystem::Find();
  return system && system->queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit) {
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->queriesHitTriggers = hit;
}

bool Physics2D::queriesStartInColliders() {
  PhysicsSystem* system = PhysicsSystem::Find();
  // Without a system this reports true, the setting's default.
  return !system || system->queriesStartInColliders;
}

void Physics2D::SetQueriesStartInColliders(bool hit) {
  if (PhysicsSystem* system = PhysicsSystem::Find()) system->queriesStartInColliders = hit;
}

}  // namespace qs
