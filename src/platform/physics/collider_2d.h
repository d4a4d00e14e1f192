// Base of the 2D colliders: a shape on a scene object that takes part in trigger contacts and
// ray casts while it is enabled and its object is active. OnTriggerEnter2D hands one over.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/render/bounds.h"
#include "platform/scene/component.h"

class b2Body;
class b2Fixture;

namespace qs {

class PhysicsSystem;
class Rigidbody2D;
class SceneObject;

class Collider2D : public Component {
 public:
  Collider2D() = default;
  ~Collider2D() override;

  // A trigger reports contacts (OnTriggerEnter2D) and is skipped by ray casts by default.
  bool isTrigger = false;
  // Centre of the shape in the object's own frame, before scale.
  glm::vec2 offset{0.0f};

  // The world box around the shape, from the current transform (z: the object's z).
  Bounds bounds() const;
  // The Rigidbody2D on this object or the nearest parent, or null (a static collider). Looked
  // up again only when the scene's hierarchy changed.
  Rigidbody2D* attachedRigidbody() const;

  // The shape placed in the world: the body's pose (object position and z-rotation in
  // radians) and the box in the body's frame (scaled centre and half-size).
  struct WorldShape {
    glm::vec2 position{0.0f};
    float angle = 0.0f;
    glm::vec2 center{0.0f};
    glm::vec2 halfExtents{0.0f};
  };
  WorldShape worldShape() const;

  // Registration with the runtime's PhysicsSystem follows the active-and-enabled state.
  void OnEnable() final;
  void OnDisable() final;

 protected:
  // The box of the shape in the object's own frame, before scale.
  struct LocalBox {
    glm::vec2 center{0.0f};
    glm::vec2 size{0.0f};
    bool operator==(const LocalBox&) const = default;
  };
  virtual LocalBox localBox() const = 0;

 private:
  friend class PhysicsSystem;

  // What decides whether two colliders may touch; a change refilters the contacts.
  struct FilterKey {
    int layer = 0;
    const Rigidbody2D* rigidbody = nullptr;
    bool trigger = false;
    bool operator==(const FilterKey&) const = default;
  };

  mutable Rigidbody2D* rigidbody_ = nullptr;
  mutable uint64_t rigidbodyVersion_ = UINT64_MAX;  // the hierarchy version rigidbody_ was found at
  PhysicsSystem* system_ = nullptr;
  b2Body* body_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  // Fresh on every registration, in registration order: the stable key of contact pairs, so a
  // collider enabled again counts as a new contact and delivery order never follows addresses.
  uint64_t serial_ = 0;
  // What the body and its fixture were last built or moved from.
  LocalBox syncedBox_;
  glm::vec2 syncedPosition_{0.0f};
  float syncedAngle_ = 0.0f;
  // A solid collider whose body still stands at syncedPosition_ while the transform moved on:
  // no trigger was near either place (queries work its shape out from the transform).
  bool poseStale_ = false;
  // The shape a query last worked out for a moved transform, kept while no transform in the
  // scene moves (Scene::transformEpoch) and the box stays: a frame's ray casts share it.
  WorldShape queryShape_;
  LocalBox queryBox_;
  uint64_t queryEpoch_ = UINT64_MAX;
  glm::vec2 builtCenter_{0.0f};
  glm::vec2 builtHalfExtents_{0.0f};
  FilterKey filter_;
};

}  // namespace qs
