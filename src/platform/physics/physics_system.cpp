#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>

#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

// Longest ray we cast: an unlimited ray only has to cross the whole harbour.
constexpr float kUnlimitedRayLength = 1.0e6f;
// A box of zero size would be a degenerate polygon; it stays a speck instead.
constexpr float kMinHalfExtent = 1.0e-3f;
// How near a trigger a solid collider's box must come for its body to be moved at once.
constexpr float kNearMargin = 0.1f;

Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }

// The world box around a shape, as Box2D's own less its skin (the margins below cover that).
b2AABB BoxAround(const Collider2D::WorldShape& shape, glm::vec2 half) {
  const bool upright = shape.angle == 0.0f;  // most are: no need for the sine and cosine of 0
  const float c = upright ? 1.0f : std::cos(shape.angle);
  const float s = upright ? 0.0f : std::sin(shape.angle);
  const b2Vec2 center(shape.position.x + c * shape.center.x - s * shape.center.y,
                      shape.position.y + s * shape.center.x + c * shape.center.y);
  const b2Vec2 extents(std::abs(c) * half.x + std::abs(s) * half.y, std::abs(s) * half.x + std::abs(c) * half.y);
  b2AABB box;
  box.lowerBound = center - extents;
  box.upperBound = center + extents;
  return box;
}

// Whether a box comes within kNearMargin of any of the triggers' boxes.
bool NearAny(const b2AABB& box, const std::vector<b2AABB>& triggers) {
  for (const b2AABB& t : triggers) {
    if (box.lowerBound.x - kNearMargin <= t.upperBound.x && t.lowerBound.x - kNearMargin <= box.upperBound.x &&
        box.lowerBound.y - kNearMargin <= t.upperBound.y && t.lowerBound.y - kNearMargin <= box.upperBound.y) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Every component of the object hears about it, as the engine sends the message to the object.
void PhysicsSystem::DeliverTo(SceneObject& object, Collider2D& other) {
  std::vector<Component*>& components = listeners_;
  components.assign(object.components().begin(), object.components().end());  // a hook may add some
  for (Component* c : components) {
    if (c->isActiveAndEnabled()) c->OnTriggerEnter2D(other);
  }
}

// The collider's object, and the body's object when the collider sits on one of its children
// (a compound body hears about the contacts of all its colliders).
void PhysicsSystem::Notify(Collider2D& self, Collider2D& other) {
  SceneObject& object = self.sceneObject();
  DeliverTo(object, other);
  Rigidbody2D* body = self.attachedRigidbody();
  if (body && &body->sceneObject() != &object && body->sceneObject().activeInHierarchy()) {
    DeliverTo(body->sceneObject(), other);
  }
}

class PhysicsSystem::ContactFilter : public b2ContactFilter {
 public:
  explicit ContactFilter(const PhysicsSystem& system) : system_(system) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    const Collider2D* ca = ColliderOf(a);
    const Collider2D* cb = ColliderOf(b);
    return ca && cb && system_.MayTouch(*ca, *cb);
  }

 private:
  const PhysicsSystem& system_;
};

PhysicsSystem::PhysicsSystem()
    : filter_(std::make_unique<ContactFilter>(*this)), world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
  world_->SetContactFilter(filter_.get());
  collides_.fill(0xFFFFFFFFu);
}

PhysicsSystem::~PhysicsSystem() {
  // Colliders that outlive the system must not reach back into it.
  for (Collider2D* c : colliders_) {
    c->system_ = nullptr;
    c->body_ = nullptr;
    c->fixture_ = nullptr;
  }
  for (auto& ref : moves_) {
    if (Rigidbody2D* rb = ref.get()) rb->pendingMove_.reset();
  }
  world_.reset();
}

PhysicsSystem* PhysicsSystem::Find() {
  PhysicsSystem* system = Runtime::HasCurrent() ? Runtime::Current().GetSystem<PhysicsSystem>() : nullptr;
  static LogOnce noSystem;
  if (!system) noSystem.Warning("2D physics used in a runtime without a PhysicsSystem: nothing collides");
  return system;
}

void PhysicsSystem::Register(Collider2D& collider) {
  if (collider.system_ == this) return;
  if (collider.system_) collider.system_->Unregister(collider);
  collider.system_ = this;
  collider.serial_ = nextSerial_++;
  colliders_.push_back(&collider);  // its body is made at the next sync, once its fields are set
}

void PhysicsSystem::Unregister(Collider2D& collider) {
  if (collider.system_ != this) return;
  if (collider.body_) world_->DestroyBody(collider.body_);  // takes its fixture and contacts along
  collider.body_ = nullptr;
  collider.fixture_ = nullptr;
  collider.system_ = nullptr;
  colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &collider));
}

void PhysicsSystem::QueueMove(Rigidbody2D& body) { moves_.emplace_back(&body); }

int PhysicsSystem::bodyCount() const { return world_->GetBodyCount(); }

void PhysicsSystem::SceneLoaded() {
  touching_.clear();
  for (auto& ref : moves_) {
    if (Rigidbody2D* rb = ref.get()) rb->pendingMove_.reset();
  }
  moves_.clear();
}

void PhysicsSystem::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (LayerMask::Bit(layer1) == 0 || LayerMask::Bit(layer2) == 0) {
    Log::Error("Layer numbers must be between 0 and " + std::to_string(Layers::kCount - 1));
    return;
  }
  const auto a = static_cast<size_t>(layer1);
  const auto b = static_cast<size_t>(layer2);
  const auto bitA = static_cast<uint32_t>(LayerMask::Bit(layer1));
  const auto bitB = static_cast<uint32_t>(LayerMask::Bit(layer2));
  if (ignore) {
    collides_[a] &= ~bitB;
    collides_[b] &= ~bitA;
  } else {
    collides_[a] |= bitB;
    collides_[b] |= bitA;
  }
  refilterAll_ = true;
}

bool PhysicsSystem::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (LayerMask::Bit(layer1) == 0 || LayerMask::Bit(layer2) == 0) return false;
  return !LayersCollide(layer1, layer2);
}

bool PhysicsSystem::LayersCollide(int layer1, int layer2) const {
  const int bit = LayerMask::Bit(layer2);
  if (LayerMask::Bit(layer1) == 0 || bit == 0) return false;
  return (collides_[static_cast<size_t>(layer1)] & static_cast<uint32_t>(bit)) != 0;
}

bool PhysicsSystem::MayTouch(const Collider2D& a, const Collider2D& b) const {
  const Collider2D::FilterKey& fa = a.filter_;
  const Collider2D::FilterKey& fb = b.filter_;
  // Only triggers report anything; solid pairs need no contact at all.
  if (!fa.trigger && !fb.trigger) return false;
  // The colliders of one body (or of one static object) never touch each other.
  if (fa.rigidbody || fb.rigidbody) {
    if (fa.rigidbody == fb.rigidbody) return false;
  } else if (&a.sceneObject() == &b.sceneObject()) {
    return false;
  }
  return LayersCollide(fa.layer, fb.layer);
}

void PhysicsSystem::SyncBodies() {
  // Triggers first: where they stand decides which solid colliders' bodies must move now.
  triggerBoxes_.clear();
  for (Collider2D* c : colliders_) {
    if (!c->isTrigger) continue;
    SyncCollider(*c);
    triggerBoxes_.push_back(
        BoxAround({c->syncedPosition_, c->syncedAngle_, c->builtCenter_, c->builtHalfExtents_}, c->builtHalfExtents_));
  }
  for (Collider2D* c : colliders_) {
    if (!c->isTrigger) SyncCollider(*c);
  }
  // Only now: several colliders may share one transform.
  for (Collider2D* c : colliders_) c->transform().ClearChanged();
  refilterAll_ = false;
}

void PhysicsSystem::SyncCollider(Collider2D& c) {
  Rigidbody2D* rb = c.attachedRigidbody();
  const bool simulated = !rb || rb->simulated;
  // Every pair that may touch holds a trigger (MayTouch), and a contact needs one dynamic body:
  // triggers are dynamic sensor bodies that never sleep, so SetTransform alone keeps their
  // contacts current; solid colliders are static bodies, which cost a step nothing.
  const b2BodyType type = c.isTrigger ? b2_dynamicBody : b2_staticBody;
  if (c.body_ && c.body_->GetType() != type) {
    world_->DestroyBody(c.body_);
    c.body_ = nullptr;
    c.fixture_ = nullptr;
  }
  const Collider2D::LocalBox box = c.localBox();
  // The world shape follows the transform and the local box alone: unchanged, it is not
  // worked out again.
  const bool reshaped = !c.body_ || c.poseStale_ || c.transform().hasChanged() || !(box == c.syncedBox_);
  // Moving a body in Box2D's tree is most of a sync: a solid body that no trigger is near, where
  // it stands or anywhere the new shape may reach, waits (its step touches what it would touch).
  const bool wait = reshaped && c.fixture_ && !c.isTrigger && FarFromTriggers(c);
  Collider2D::WorldShape shape;
  if (reshaped && !wait) {
    shape = c.worldShape();
    c.syncedBox_ = box;
  }
  const glm::vec2 half = glm::max(shape.halfExtents, glm::vec2(kMinHalfExtent));
  const bool rebuild =
      !c.fixture_ || (reshaped && !wait && (shape.center != c.builtCenter_ || half != c.builtHalfExtents_));

  if (!c.body_) {
    b2BodyDef def;
    def.type = type;
    def.allowSleep = false;
    def.awake = true;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    def.position = ToB2(shape.position);
    def.angle = shape.angle;
    def.enabled = simulated;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.body_ = world_->CreateBody(&def);
    c.syncedPosition_ = shape.position;
    c.syncedAngle_ = shape.angle;
    c.poseStale_ = false;
  } else {
    if (c.body_->IsEnabled() != simulated) c.body_->SetEnabled(simulated);
    if (wait) {
      c.poseStale_ = true;
    } else if (reshaped) {
      c.poseStale_ = false;
      if (shape.position != c.syncedPosition_ || shape.angle != c.syncedAngle_) {
        c.body_->SetTransform(ToB2(shape.position), shape.angle);
        c.syncedPosition_ = shape.position;
        c.syncedAngle_ = shape.angle;
      }
    }
  }

  const Collider2D::FilterKey key{c.sceneObject().layer(), rb, c.isTrigger};
  const bool refilter = refilterAll_ || !(key == c.filter_);
  c.filter_ = key;

  if (rebuild) {
    // A rebuilt fixture finds its contacts again within the same step, so a trigger pair
    // that stays in overlap while a collider is resized is not reported as a new entry.
    if (c.fixture_) c.body_->DestroyFixture(c.fixture_);
    b2PolygonShape polygon;
    polygon.SetAsBox(half.x, half.y, ToB2(shape.center), 0.0f);
    b2FixtureDef def;
    def.shape = &polygon;
    def.isSensor = true;
    def.density = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = c.body_->CreateFixture(&def);
    c.builtCenter_ = shape.center;
    c.builtHalfExtents_ = half;
  } else if (refilter) {
    c.fixture_->Refilter();
    // Refilter leaves new pairs to the search at the end of the step, after contacts are
    // updated; a SetTransform in place asks the world to search before it, as a move does.
    c.body_->SetTransform(c.body_->GetPosition(), c.body_->GetAngle());
  }
}

bool PhysicsSystem::FarFromTriggers(const Collider2D& c) const {
  const Collider2D::WorldShape was{c.syncedPosition_, c.syncedAngle_, c.builtCenter_, c.builtHalfExtents_};
  if (NearAny(BoxAround(was, c.builtHalfExtents_), triggerBoxes_)) return false;
  // The new shape lies within its centre offset and half diagonal of the object's position,
  // whatever its angle: a bound without the rotation that worldShape works out.
  const Collider2D::LocalBox box = c.localBox();
  const Transform& t = c.transform();
  const glm::vec3 p = t.position();
  const glm::vec3 s = t.lossyScale();
  const float reach = glm::length(box.center * glm::vec2(s.x, s.y)) +
                      glm::length(box.size * glm::vec2(s.x, s.y)) * 0.5f + 2.0f * kMinHalfExtent;
  b2AABB now;
  now.lowerBound = b2Vec2(p.x - reach, p.y - reach);
  now.upperBound = b2Vec2(p.x + reach, p.y + reach);
  return !NearAny(now, triggerBoxes_);
}

void PhysicsSystem::ApplyMoves() {
  // Swapped with a kept buffer: a move queued while these apply waits for the next step.
  std::vector<ObjRef<Rigidbody2D>>& moves = applying_;
  moves.swap(moves_);
  for (auto& ref : moves) {
    Rigidbody2D* rb = ref.get();
    if (!rb || !rb->pendingMove_) continue;
    const glm::vec2 target = *rb->pendingMove_;
    rb->pendingMove_.reset();
    SceneObject& object = rb->sceneObject();
    if (object.destroyRequested() || !object.activeInHierarchy() || !rb->simulated) continue;
    Transform& t = object.transform();
    t.SetPosition({target.x, target.y, t.position().z});
  }
  moves.clear();
}

void PhysicsSystem::FixedStep(float dt) {
  ApplyMoves();
  SyncBodies();
  world_->Step(dt, 1, 1);
  DeliverTriggerEntries();
}

void PhysicsSystem::DeliverTriggerEntries() {
  std::vector<Touch>& now = now_;
  now.clear();
  for (b2Contact* contact = world_->GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching()) continue;
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) continue;
    if (a->serial_ > b->serial_) std::swap(a, b);
    now.push_back({{a->serial_, b->serial_}, a, b});
  }
  std::sort(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

  std::vector<Entry>& entered = entered_;
  entered.clear();
  std::vector<PairKey>& keys = nextTouching_;
  keys.clear();
  auto old = touching_.begin();
  for (const Touch& t : now) {
    keys.push_back(t.key);
    while (old != touching_.end() && *old < t.key) ++old;
    if (old == touching_.end() || !(*old == t.key)) entered.push_back({t.key, t.a, t.b});
  }
  touching_.swap(keys);

  // Hooks may disable, re-enable or destroy colliders: each side must still be the very
  // registration that touched.
  auto current = [this](const ObjRef<Collider2D>& ref, uint64_t serial) {
    const Collider2D* c = ref.get();
    return c && c->system_ == this && c->serial_ == serial && c->isActiveAndEnabled() && c->body_ &&
           c->body_->IsEnabled();
  };
  for (const Entry& e : entered) {
    if (!current(e.a, e.key.first) || !current(e.b, e.key.second)) continue;
    Notify(*e.a, *e.b);
    if (!current(e.a, e.key.first) || !current(e.b, e.key.second)) continue;
    Notify(*e.b, *e.a);
  }
  entered.clear();  // lets go of the references
}

bool PhysicsSystem::Queryable(const Collider2D& c, int layerMask) const {
  if (c.system_ != this || !c.isActiveAndEnabled()) return false;
  if (c.isTrigger && !queriesHitTriggers) return false;
  if (!LayerMask::Contains(layerMask, c.sceneObject().layer())) return false;
  const Rigidbody2D* rb = c.attachedRigidbody();
  return !rb || rb->simulated;
}

// Queries test every queryable collider where its transform puts it now, with Box2D's own shape
// tests, rather than moving the world's bodies there first: the answers are those of a world
// synced just before the query, without the broad-phase updates a sync costs.
template <class Fn>
void PhysicsSystem::ForEachQueryable(int layerMask, Fn&& fn) const {
  b2PolygonShape moved;
  b2Transform xf;
  for (Collider2D* c : colliders_) {
    if (!Queryable(*c, layerMask)) continue;
    const Collider2D::LocalBox box = c->localBox();
    if (c->fixture_ && !c->poseStale_ && !c->transform().hasChanged() && box == c->syncedBox_) {
      fn(*c, *static_cast<const b2PolygonShape*>(c->fixture_->GetShape()), c->body_->GetTransform());
      continue;
    }
    const Scene* scene = c->sceneObject().scene();
    if (!scene || c->queryEpoch_ != scene->transformEpoch() || !(box == c->queryBox_)) {
      c->queryShape_ = c->worldShape();
      c->queryBox_ = box;
      c->queryEpoch_ = scene ? scene->transformEpoch() : UINT64_MAX;
    }
    const Collider2D::WorldShape& shape = c->queryShape_;
    const glm::vec2 half = glm::max(shape.halfExtents, glm::vec2(kMinHalfExtent));
    moved.SetAsBox(half.x, half.y, ToB2(shape.center), 0.0f);
    xf.Set(ToB2(shape.position), shape.angle);
    fn(*c, moved, xf);
  }
}

Collider2D* PhysicsSystem::ColliderContaining(glm::vec2 point, int layerMask) const {
  const b2Vec2 p = ToB2(point);
  Collider2D* found = nullptr;
  // Registration order is serial order: the first one containing the point is the answer.
  ForEachQueryable(layerMask, [&](Collider2D& c, const b2PolygonShape& polygon, const b2Transform& xf) {
    if (!found && polygon.TestPoint(xf, p)) found = &c;
  });
  return found;
}

Collider2D* PhysicsSystem::OverlapPoint(glm::vec2 point, int layerMask) { return ColliderContaining(point, layerMask); }

RaycastHit2D PhysicsSystem::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !std::isfinite(length) || std::isnan(distance)) return hit;
  const glm::vec2 dir = direction / length;
  const float castLength = std::clamp(distance, 0.0f, kUnlimitedRayLength);

  if (queriesStartInColliders) {
    if (Collider2D* inside = ColliderContaining(origin, layerMask)) {
      hit.collider = inside;
      hit.point = origin;
      hit.normal = -dir;
      return hit;
    }
  }
  if (castLength <= 0.0f) return hit;

  b2RayCastInput input;
  input.p1 = ToB2(origin);
  input.p2 = ToB2(origin + dir * castLength);
  input.maxFraction = 1.0f;
  Collider2D* best = nullptr;
  float fraction = 1.0f;
  b2Vec2 normal{0.0f, 0.0f};
  // The nearest hit; of hits at one distance, the first registered.
  ForEachQueryable(layerMask, [&](Collider2D& c, const b2PolygonShape& polygon, const b2Transform& xf) {
    b2RayCastOutput output;
    if (!polygon.RayCast(&output, input, xf, 0)) return;
    if (!best || output.fraction < fraction) {
      best = &c;
      fraction = output.fraction;
      normal = output.normal;
    }
  });
  if (!best) return hit;
  hit.collider = best;
  hit.fraction = fraction;
  hit.distance = fraction * castLength;
  hit.point = origin + dir * hit.distance;
  hit.normal = ToGlm(normal);
  return hit;
}

}  // namespace qs
