// The 2D physics facility: a Box2D world holding one sensor body per enabled collider, synced
// from the transforms before every step, reporting trigger entries after each step.
// A sync touches only the bodies whose transform moved (Transform::hasChanged) or whose shape,
// layer or body changed, and runs once per step: queries test the colliders where they are now
// with Box2D's shape tests, and leave the world as the last step synced it.
// Add it to the runtime before building scenes: colliders join it when they are enabled.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/loop/runtime.h"
#include "platform/physics/layers.h"
#include "platform/physics/raycast_hit_2d.h"
#include "platform/scene/object.h"

class b2World;
struct b2AABB;

namespace qs {

class Collider2D;
class Component;
class Rigidbody2D;
class SceneObject;

class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The system of the current runtime, or null (warned about once per process).
  static PhysicsSystem* Find();

  // Pending MovePositions, sync, world step, then OnTriggerEnter2D for new trigger pairs.
  void FixedStep(float dt) override;
  void SceneLoaded() override;

  RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask);
  Collider2D* OverlapPoint(glm::vec2 point, int layerMask);

  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;
  // Whether two colliders' layers may touch (false for an invalid layer).
  bool LayersCollide(int layer1, int layer2) const;

  bool queriesHitTriggers = false;
  bool queriesStartInColliders = true;

  // Brings every body to its collider's current state and transform (what changed, that is).
  void SyncBodies();
  // Bodies in the Box2D world (one per registered collider).
  int bodyCount() const;

  // Bookkeeping called by the components.
  void Register(Collider2D& collider);
  void Unregister(Collider2D& collider);
  void QueueMove(Rigidbody2D& body);

 private:
  class ContactFilter;
  struct PairKey {
    uint64_t first;
    uint64_t second;
    auto operator<=>(const PairKey&) const = default;
  };

  struct Touch {
    PairKey key;
    Collider2D* a;
    Collider2D* b;
  };
  struct Entry {
    PairKey key;
    ObjRef<Collider2D> a;
    ObjRef<Collider2D> b;
  };

  bool MayTouch(const Collider2D& a, const Collider2D& b) const;
  void DeliverTo(SceneObject& object, Collider2D& other);
  void Notify(Collider2D& self, Collider2D& other);
  void SyncCollider(Collider2D& c);
  // Whether no trigger of this sync is near the collider's body, nor anywhere its shape may
  // reach from the current transform.
  bool FarFromTriggers(const Collider2D& c) const;
  void ApplyMoves();
  void DeliverTriggerEntries();
  bool Queryable(const Collider2D& c, int layerMask) const;
  template <class Fn>
  void ForEachQueryable(int layerMask, Fn&& fn) const;
  Collider2D* ColliderContaining(glm::vec2 point, int layerMask) const;

  // Declared before the world: the world keeps a pointer to it.
  std::unique_ptr<ContactFilter> filter_;
  std::unique_ptr<b2World> world_;
  std::vector<Collider2D*> colliders_;  // registration order
  std::vector<ObjRef<Rigidbody2D>> moves_;
  std::vector<PairKey> touching_;  // sorted: trigger pairs touching after the last step
  // Kept between steps so a step allocates nothing once they have grown.
  std::vector<ObjRef<Rigidbody2D>> applying_;
  std::vector<Touch> now_;
  std::vector<Entry> entered_;
  std::vector<PairKey> nextTouching_;
  std::vector<Component*> listeners_;
  std::vector<b2AABB> triggerBoxes_;               // this sync's triggers, where their bodies stand
  std::array<uint32_t, Layers::kCount> collides_;  // per layer: the layers it touches
  uint64_t nextSerial_ = 1;
  bool refilterAll_ = false;
};

}  // namespace qs
