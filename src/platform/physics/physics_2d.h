// Static 2D physics queries and settings in the engine's style, served by the current
// runtime's PhysicsSystem (without one they find nothing and change nothing).
#pragma once

#include <limits>

#include <glm/vec2.hpp>

#include "platform/physics/raycast_hit_2d.h"

namespace qs {

class Collider2D;

class Physics2D {
 public:
  static constexpr int AllLayers = -1;
  static constexpr int DefaultRaycastLayers = AllLayers;

  // The nearest enabled collider on `layerMask` along the ray. `distance` may be infinity.
  // Sees the transforms as they are now, even if no physics step ran since they moved.
  static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = DefaultRaycastLayers);
  // The collider on `layerMask` that contains the point (the earliest enabled one), or null.
  static Collider2D* OverlapPoint(glm::vec2 point, int layerMask = DefaultRaycastLayers);

  // The layer collision matrix: pairs of ignored layers never touch (from the next step on).
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Whether queries see triggers (off by default).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
  // Whether a ray that starts inside a collider hits it at its origin (on by default).
  static bool queriesStartInColliders();
  static void SetQueriesStartInColliders(bool hit);
};

}  // namespace qs
