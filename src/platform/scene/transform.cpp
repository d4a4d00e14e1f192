/*
 * Keeps a tree of local poses and works out world poses on demand. A setter stores a local value
 * and marks this transform and its descendants stale; a later world read recomputes only what it
 * needs, asking the parent first. Matrix, inverse, rotation and scale have marks of their own, so
 * a plain move leaves cached rotations and scales usable. World-space setters convert into the
 * parent's space and go through the local ones.
 */
#include "platform/scene/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace qs {

void Transform::MarkDirty(uint8_t stale) {
  // The scene is told before the early return below, so it hears of a change even when the subtree
  // is already marked. A transform not yet owned by an object has no scene to tell.
  if (Scene* scene = hasSceneObject() ? sceneObject().scene() : nullptr) scene->TransformMoved();
  // A dirty transform never has a clean descendant: reading any descendant cleans the
  // whole chain above it. So an already dirty subtree needs no walk. The changed mark is
  // only cleared after a read too, so a dirty and changed transform has no unmarked descendant.
  if (dirty_ && changed_ && (stale_ & stale) == stale) return;
  dirty_ = true;
  inverseDirty_ = true;
  stale_ |= stale;
  changed_ = true;
  for (auto* c : children_) c->MarkDirty(stale);
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  // Set here and not in MarkDirty, which also runs on descendants whose own local matrix is still
  // good.
  localDirty_ = true;
  // A move changes no world rotation or scale, so only the matrices go stale.
  MarkDirty(0);
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = q;
  localDirty_ = true;
  MarkDirty(kRotationStale);
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  localDirty_ = true;
  MarkDirty(kScaleStale);
}

glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  glm::vec3 r = glm::radians(degrees);
  // z first, then x, then y.
  glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  SetLocalRotation(q);
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // A child carried along by its parent keeps its own matrix: only the product is new.
    if (localDirty_) {
      local_ = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(glm::mat4(1.0f), localScale_);
      localDirty_ = false;
    }
    // The parent's matrix is brought up to date first, up to the root. That keeps the rule
    // MarkDirty relies on: a clean transform has no dirty ancestor.
    world_ = parent_ ? parent_->localToWorldMatrix() * local_ : local_;
    dirty_ = false;
  }
  return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
  const glm::mat4& world = localToWorldMatrix();
  if (inverseDirty_) {
    inverseWorld_ = glm::inverse(world);
    inverseDirty_ = false;
  }
  return inverseWorld_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& p) {
  if (!parent_) {
    SetLocalPosition(p);
  } else {
    // With an unrotated parent at x = 10 and scale 2, a world x of 14 becomes a local x of (14 -
    // 10) / 2 = 2.
    SetLocalPosition(glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)));
  }
}

glm::quat Transform::rotation() const {
  if (stale_ & kRotationStale) {
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    stale_ &= static_cast<uint8_t>(~kRotationStale);
  }
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& q) {
  // Solves parent * local = q for the local rotation, the reverse of the product in rotation().
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

glm::vec3 Transform::lossyScale() const {
  if (stale_ & kScaleStale) {
    // Multiplied axis by axis, without regard to rotation, so under a rotated parent with uneven
    // scale it can differ from the scale in the matrix.
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    stale_ &= static_cast<uint8_t>(~kScaleStale);
  }
  return worldScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(this))) return;  // no cycles
  // The world pose must be read before the links change, as it is derived from the old parent.
  glm::vec3 wp = position();
  glm::quat wr = rotation();
  glm::vec3 ws = lossyScale();
  bool wasActive = sceneObject().activeInHierarchy();

  Scene* scene = sceneObject().scene();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (scene) {
    scene->RemoveRoot(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else if (scene) {
    scene->AddRoot(this);
  }
  if (scene) scene->HierarchyChanged();
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(wp, 1.0f));
      localRotation_ = glm::inverse(parent_->rotation()) * wr;
      glm::vec3 ps = parent_->lossyScale();
      // Divides out the parent's scale: world 6 under a parent of 3 gives local 2. An axis where
      // the parent is 0 takes the world value, which avoids a division by zero.
      localScale_ =
          glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
    localDirty_ = true;
  }
  dirty_ = false;  // force the walk: the new parent's descendants may be clean
  MarkDirty(kAllStale);
  // Compared after the move, so components are refreshed only if the new place changes whether the
  // object is active.
  if (wasActive != sceneObject().activeInHierarchy()) sceneObject().RefreshSubtree();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    Scene* scene = sceneObject().scene();
    if (!scene) return 0;
    auto& r = scene->roots();
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
  // Roots return here: their order is kept by the scene and stays as it is.
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  sib.push_back(this);
}

// Goes down one name per step, taking the first child that matches: "a/b" finds a here, then b
// under a. A missing name gives null, and so does an empty path.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto* c : cur->children_) {
      if (c->sceneObject().name() == part) {
        next = c;
        break;
      }
    }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// Counts a transform as a child of itself; null is never matched.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == other) return true;
  }
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

}  // namespace qs
