#include "platform/scene/scene_object.h"

#include <algorithm>
#include <array>

#include "platform/scene/scene.h"

namespace qs {

SceneObject::SceneObject(Scene* scene, std::string name, std::unique_ptr<Transform> transform, bool pending)
    : name_(std::move(name)), scene_(scene), casts_(&scene->casts()), pending_(pending) {
  transform_ = transform.get();
  transform->owner_ = this;
  components_.push_back(std::move(transform));
  componentView_.push_back(transform_);
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  if (pending_) return false;
  for (const Transform* t = transform_; t; t = t->parent()) {
    if (!t->sceneObject().activeSelf_) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool before = activeInHierarchy();
  activeSelf_ = active;
  if (before != activeInHierarchy()) RefreshSubtree();
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  componentView_.push_back(raw);
  if (scene_) {
    scene_->HierarchyChanged();
    scene_->RegisterComponent(raw);
  }
  // During a build, components wake with the rest of the tree, once every field is set.
  if (scene_ && scene_->building()) {
    if (!pending_) scene_->DeferWake(raw);
    return;
  }
  raw->RefreshLive();
}

void SceneObject::RefreshSubtree() {
  if (pending_) return;
  bool active = activeInHierarchy();
  // Callbacks may add components (at the end: the ones there now are visited) or children, or
  // move children away: those are taken as they stand now, on the stack when they are few, as
  // pooled effects switch on and off during play.
  for (size_t i = 0, n = componentView_.size(); i < n; ++i) {
    Component* c = componentView_[i];
    c->RefreshLive();
    if (!active) c->StopAllRoutines();
  }
  constexpr size_t kFew = 16;
  const std::vector<Transform*>& children = transform_->children();
  const size_t count = children.size();
  std::array<Transform*, kFew> few;
  std::vector<Transform*> many;
  Transform* const* kids = few.data();
  if (count > kFew) {
    many = children;
    kids = many.data();
  } else {
    std::copy(children.begin(), children.end(), few.begin());
  }
  for (size_t i = 0; i < count; ++i) {
    // A child that moved away during a callback is refreshed by its own move.
    if (kids[i]->parent() == transform_) kids[i]->sceneObject().RefreshSubtree();
  }
}

}  // namespace qs
