// Position, rotation and scale of a scene object relative to its parent, and the tree of
// scene objects itself (parent and ordered children). World values are derived and cached:
// the matrix and its inverse until anything above or here moves, the world rotation and scale
// until a rotation or a scale above or here changes (a moving parent leaves them as they are).
// A cached value is the one the same arithmetic gave when it was worked out.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/scene/component.h"

namespace qs {

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override = default;

  glm::vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  glm::quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);
  // Euler angles in degrees, applied z then x then y.
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;
  glm::vec3 lossyScale() const;

  const glm::mat4& localToWorldMatrix() const;
  const glm::mat4& worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::vec3 forward() const;

  Transform* parent() const { return parent_; }
  // Moves this object under `parent` (null: the scene root). With worldPositionStays the
  // world position, rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  // The direct child with this name, or a path "a/b/c" of names.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* other) const;
  Transform* root();

  // Set whenever the world pose may have moved (own local values, an ancestor's, or the parent
  // changed); cleared by whoever watches it, once it has read the new pose (the physics sync).
  bool hasChanged() const { return changed_; }
  void ClearChanged() { changed_ = false; }

 private:
  friend class SceneObject;
  friend class Scene;
  // What a change makes stale besides the matrix, in this transform and all below it.
  enum Stale : uint8_t { kRotationStale = 1, kScaleStale = 2, kAllStale = kRotationStale | kScaleStale };
  void MarkDirty(uint8_t stale);

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable glm::mat4 local_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::mat4 inverseWorld_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  // A stale mark here means the same mark on every descendant: reading a value cleans the
  // chain above it first. So a walk that finds its marks already set can stop.
  mutable bool localDirty_ = true;
  mutable bool dirty_ = true;  // world_ (and inverseWorld_)
  mutable bool inverseDirty_ = true;
  mutable uint8_t stale_ = kAllStale;
  bool changed_ = true;
};

}  // namespace qs
