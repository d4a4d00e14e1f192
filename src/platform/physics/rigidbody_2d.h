// A 2D physics body: groups the colliders on its object and below it (they never touch each
// other) and moves the object with MovePosition in the next physics step. Nothing here is
// pushed by collisions: the game moves everything by code.
#pragma once

#include <optional>

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace qs {

// Kept for the scene data; every body behaves alike, as nothing is simulated dynamically.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  // Stored only: the world has no gravity.
  float gravityScale = 1.0f;
  // When false the attached colliders leave the world: no contacts, no ray hits, no moves.
  bool simulated = true;

  // The body's world position (the object's world x and y).
  glm::vec2 position() const;
  // Puts the object's world x and y there in the next physics step (the last call wins).
  void MovePosition(glm::vec2 target);

 private:
  friend class PhysicsSystem;
  std::optional<glm::vec2> pendingMove_;
};

}  // namespace qs
