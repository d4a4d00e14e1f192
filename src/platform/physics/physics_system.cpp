#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <box2d/box2d.h>

#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

// Longest ray we cast: an unlimited ray only has to cross the whole harbour.
constexpr float kUnlimitedRayLength = 1.0e6f;
// A box of zero size would be a degenerate polygon; it stays a speck instead.
constexpr float kMinHalfExtent = 1.0e-3f;

Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

b2Vec2 ToB2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 ToGlm(const b2Vec2& v) { return {v.x, v.y}; }

// Every component of the object hears about it, as the engine sends the message to the object.
void DeliverTo(SceneObject& object, Collider2D& other) {
  const std::vector<Component*> components = object.components();  // a hook may add some
  for (Component* c : components) {
    if (c->isActiveAndEnabled()) c->OnTriggerEnter2D(other);
  }
}

// The collider's object, and the body's object when the collider sits on one of its children
// (a compound body hears about the contacts of all its colliders).
void Notify(Collider2D& self, Collider2D& other) {
  SceneObject& object = self.sceneObject();
  DeliverTo(object, other);
  Rigidbody2D* body = self.attachedRigidbody();
  if (body && &body->sceneObject() != &object && body->sceneObject().activeInHierarchy()) {
    DeliverTo(body->sceneObject(), other);
  }
}

}  // namespace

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
  for (Collider2D* c : colliders_) SyncCollider(*c);
  refilterAll_ = false;
}

void PhysicsSystem::SyncCollider(Collider2D& c) {
  Rigidbody2D* rb = c.attachedRigidbody();
  const bool simulated = !rb || rb->simulated;
  const Collider2D::WorldShape shape = c.worldShape();
  const glm::vec2 half = glm::max(shape.halfExtents, glm::vec2(kMinHalfExtent));

  if (!c.body_) {
    // Everything moves by code: dynamic sensor bodies that never sleep, so SetTransform alone
    // keeps their contacts current and static colliders are noticed too.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.allowSleep = false;
    def.awake = true;
    def.fixedRotation = true;
    def.gravityScale = 0.0f;
    def.position = ToB2(shape.position);
    def.angle = shape.angle;
    def.enabled = simulated;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.body_ = world_->CreateBody(&def);
  } else {
    if (c.body_->IsEnabled() != simulated) c.body_->SetEnabled(simulated);
    c.body_->SetTransform(ToB2(shape.position), shape.angle);
  }

  const Collider2D::FilterKey key{c.sceneObject().layer(), rb, c.isTrigger};
  const bool refilter = refilterAll_ || !(key == c.filter_);
  c.filter_ = key;

  if (!c.fixture_ || shape.center != c.builtCenter_ || half != c.builtHalfExtents_) {
    // A rebuilt fixture finds its contacts again within the same step, so a trigger pair
    // that stays in overlap while a collider is resized is not reported as a new entry.
    if (c.fixture_) c.body_->DestroyFixture(c.fixture_);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, ToB2(shape.center), 0.0f);
    b2FixtureDef def;
    def.shape = &box;
    def.isSensor = true;
    def.density = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixture_ = c.body_->CreateFixture(&def);
    c.builtCenter_ = shape.center;
    c.builtHalfExtents_ = half;
  } else if (refilter) {
    c.fixture_->Refilter();
  }
}

void PhysicsSystem::ApplyMoves() {
  std::vector<ObjRef<Rigidbody2D>> moves = std::move(moves_);
  moves_.clear();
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
}

void PhysicsSystem::FixedStep(float dt) {
  ApplyMoves();
  SyncBodies();
  world_->Step(dt, 1, 1);
  DeliverTriggerEntries();
}

void PhysicsSystem::DeliverTriggerEntries() {
  struct Touch {
    PairKey key;
    Collider2D* a;
    Collider2D* b;
  };
  std::vector<Touch> now;
  for (b2Contact* contact = world_->GetContactList(); contact; contact = contact->GetNext()) {
    if (!contact->IsTouching()) continue;
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) continue;
    if (a->serial_ > b->serial_) std::swap(a, b);
    now.push_back({{a->serial_, b->serial_}, a, b});
  }
  std::sort(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });

  struct Entry {
    PairKey key;
    ObjRef<Collider2D> a;
    ObjRef<Collider2D> b;
  };
  std::vector<Entry> entered;
  std::vector<PairKey> keys;
  keys.reserve(now.size());
  auto old = touching_.begin();
  for (const Touch& t : now) {
    keys.push_back(t.key);
    while (old != touching_.end() && *old < t.key) ++old;
    if (old == touching_.end() || !(*old == t.key)) entered.push_back({t.key, t.a, t.b});
  }
  touching_ = std::move(keys);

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
}

bool PhysicsSystem::Queryable(const Collider2D& c, int layerMask) const {
  if (c.system_ != this || !c.body_ || !c.body_->IsEnabled() || !c.isActiveAndEnabled()) return false;
  if (c.isTrigger && !queriesHitTriggers) return false;
  return LayerMask::Contains(layerMask, c.sceneObject().layer());
}

Collider2D* PhysicsSystem::ColliderContaining(glm::vec2 point, int layerMask) const {
  struct Query : b2QueryCallback {
    const PhysicsSystem* system;
    int mask;
    b2Vec2 p;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
      Collider2D* c = ColliderOf(fixture);
      if (c && system->Queryable(*c, mask) && fixture->TestPoint(p) && (!found || c->serial_ < found->serial_)) {
        found = c;
      }
      return true;
    }
  } query;
  query.system = this;
  query.mask = layerMask;
  query.p = ToB2(point);
  b2AABB box;
  box.lowerBound = query.p - b2Vec2(kMinHalfExtent, kMinHalfExtent);
  box.upperBound = query.p + b2Vec2(kMinHalfExtent, kMinHalfExtent);
  world_->QueryAABB(&query, box);
  return query.found;
}

Collider2D* PhysicsSystem::OverlapPoint(glm::vec2 point, int layerMask) {
  SyncBodies();
  return ColliderContaining(point, layerMask);
}

RaycastHit2D PhysicsSystem::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !std::isfinite(length) || std::isnan(distance)) return hit;
  const glm::vec2 dir = direction / length;
  const float castLength = std::clamp(distance, 0.0f, kUnlimitedRayLength);

  SyncBodies();
  if (queriesStartInColliders) {
    if (Collider2D* inside = ColliderContaining(origin, layerMask)) {
      hit.collider = inside;
      hit.point = origin;
      hit.normal = -dir;
      return hit;
    }
  }
  if (castLength <= 0.0f) return hit;

  struct Ray : b2RayCastCallback {
    const PhysicsSystem* system;
    int mask;
    Collider2D* best = nullptr;
    float fraction = 1.0f;
    b2Vec2 normal{0.0f, 0.0f};
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2& n, float f) override {
      Collider2D* c = ColliderOf(fixture);
      if (!c || !system->Queryable(*c, mask)) return -1.0f;  // pass through
      if (!best || f < fraction || (f == fraction && c->serial_ < best->serial_)) {
        best = c;
        fraction = f;
        normal = n;
      }
      return f;  // clip the ray: only nearer hits are reported from here on
    }
  } ray;
  ray.system = this;
  ray.mask = layerMask;
  world_->RayCast(&ray, ToB2(origin), ToB2(origin + dir * castLength));
  if (!ray.best) return hit;
  hit.collider = ray.best;
  hit.fraction = ray.fraction;
  hit.distance = ray.fraction * castLength;
  hit.point = origin + dir * hit.distance;
  hit.normal = ToGlm(ray.normal);
  return hit;
}

}  // namespace qs
