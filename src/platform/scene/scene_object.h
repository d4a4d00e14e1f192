// A scene object: a named node of the scene tree with an active flag, a collision layer, a
// tag, a transform and components.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_casts.h"
#include "platform/scene/transform.h"

namespace qs {

class Scene;

// Owns its components, the transform among them as the first, and answers typed queries over them.
// Whether it is active in the tree is worked out from the flags on each call rather than stored,
// so switching a parent off leaves the children's own flags as they were.
class SceneObject : public Object {
 public:
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool activeSelf() const { return activeSelf_; }
  // False while pending_ is set; otherwise walks up to the root and needs activeSelf_ on every
  // object along the way.
  bool activeInHierarchy() const;
  // Turning on a child whose parent is off only records the flag: the subtree is refreshed just
  // when activeInHierarchy changes.
  void SetActive(bool active);
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  Scene* scene() const { return scene_; }
  bool destroyRequested() const { return destroyRequested_; }
  bool underConstruction() const { return pending_; }

  Transform& transform() const { return *transform_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_base_of_v<Transform, T>, "a scene object has exactly one transform");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Both fields are set before Attach, which registers the component with the scene and may
    // bring it live. The queries below also pass classId_ to casts_.
    c->classId_ = ClassId<T>();
    c->frameHooks_ = FrameHooksOf<T>();
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }

  // The first match in the order of attachment, or null.
  template <class T>
  T* GetComponent() const {
    for (auto* c : componentView_) {
      if (auto* t = casts_->As<T>(c, c->classId_)) return t;
    }
    return nullptr;
  }
  // Appends to out without clearing it, which lets GetComponentsInChildren gather a whole tree in
  // one vector.
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto* c : componentView_) {
      if (auto* t = casts_->As<T>(c, c->classId_)) out.push_back(t);
    }
  }
  // fn(T&) for each component that is a T, in order, until fn returns false; nothing gathered.
  template <class T, class F>
  void ForEachComponent(F&& fn) const {
    // This walks the live list, so fn must not add components to this object.
    for (auto* c : componentView_) {
      if (auto* t = casts_->As<T>(c, c->classId_)) {
        if (!fn(*t)) return;
      }
    }
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const SmallBlockVector<Component*>& components() const { return componentView_; }

  // Runtime bookkeeping.
  void RefreshSubtree();
  // Only clears the flag. Until then activeInHierarchy is false and RefreshSubtree returns at
  // once.
  void FinishConstruction() { pending_ = false; }
  void MarkDestroyRequested() { destroyRequested_ = true; }
  void Expire() { ExpireReferences(); }

 private:
  friend class Scene;
  // Puts the transform at the front of both lists itself, without the registration and waking that
  // Attach does.
  SceneObject(Scene* scene, std::string name, std::unique_ptr<Transform> transform, bool pending);
  void Attach(std::unique_ptr<Component> c);

  std::string name_;
  bool activeSelf_ = true;
  int layer_ = 0;
  std::string tag_ = "Untagged";
  Scene* scene_ = nullptr;
  ComponentCasts* casts_ = nullptr;  // the scene's
  bool pending_ = false;
  bool destroyRequested_ = false;
  Transform* transform_ = nullptr;
  // From SmallBlocks, like the object: a copy made in play reuses a destroyed one's lists.
  SmallBlockVector<std::unique_ptr<Component>> components_;
  // The same components in the same order as components_, as plain pointers for the queries to
  // walk.
  SmallBlockVector<Component*> componentView_;
};

// Depth first: this object, then each child's whole branch in sibling order.
template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto* child : transform_->children()) {
    if (auto* t = child->sceneObject().template GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  // An inactive object cuts off its whole branch, since nothing below it can be active either.
  if (!includeInactive && !activeInHierarchy()) return;
  GetComponents<T>(out);
  for (auto* child : transform_->children()) child->sceneObject().GetComponentsInChildren<T>(out, includeInactive);
}

// Starts at this object itself and ignores the active flags.
template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (auto* c = t->sceneObject().template GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return owner_->GetComponentInParent<T>();
}

}  // namespace qs
