// The result of a 2D ray cast: the nearest collider hit (null for no hit) and where.
#pragma once

#include <glm/vec2.hpp>

namespace qs {

class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  glm::vec2 point{0.0f};   // world point where the ray enters the collider
  glm::vec2 normal{0.0f};  // surface normal there (the reverse of the ray when it starts inside)
  float distance = 0.0f;   // from the origin to point
  float fraction = 0.0f;   // distance over the cast length (the internal length when unlimited)

  explicit operator bool() const { return collider != nullptr; }
};

}  // namespace qs
