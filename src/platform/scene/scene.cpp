#include "platform/scene/scene.h"

#include <algorithm>
#include <unordered_set>

namespace qs {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() { DestroyAll(); }

SceneObject& Scene::CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
  std::unique_ptr<SceneObject> obj(new SceneObject(this, std::move(name), std::move(transform), building()));
  SceneObject& ref = *obj;
  objects_.push_back(std::move(obj));
  if (parent) {
    ref.transform_->parent_ = parent;
    parent->children_.push_back(ref.transform_);
  } else {
    roots_.push_back(ref.transform_);
  }
  if (ref.pending_) pendingBuild_.push_back(&ref);
  HierarchyChanged();
  return ref;
}

void Scene::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Wake in creation order, after every object of the build exists and is wired.
  while (!pendingBuild_.empty() || !pendingComponents_.empty()) {
    auto batch = std::move(pendingBuild_);
    pendingBuild_.clear();
    auto loose = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto* o : batch) o->FinishConstruction();
    for (auto* o : batch) {
      if (o->destroyRequested()) continue;
      std::vector<Component*> comps = o->components();
      for (auto* c : comps) c->RefreshLive();
    }
    for (auto& c : loose) {
      if (c) c->RefreshLive();
    }
  }
}

void Scene::AddRoot(Transform* t) { roots_.push_back(t); }

void Scene::RemoveRoot(Transform* t) { roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end()); }

SceneObject* Scene::FindObject(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyRequested() && o->activeInHierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  auto list = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& ref : list) {
    Component* c = ref.get();
    if (c && c->isActiveAndEnabled() && !c->started()) {
      c->MarkStarted();
      c->Start();
    }
  }
}

void Scene::CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (auto* c : o.transform().children()) CollectSubtree(c->sceneObject(), out);
}

void Scene::RequestDestroy(SceneObject& object) {
  if (object.destroyRequested()) return;
  std::vector<SceneObject*> sub;
  CollectSubtree(object, sub);
  for (auto* o : sub) o->MarkDestroyRequested();
  destroyQueue_.push_back(&object);
  // Disabled at once, its routines ended: a destroyed object takes no more events or
  // routine steps this frame; the memory goes at the end of the frame.
  for (auto* o : sub) {
    for (auto* c : std::vector<Component*>(o->components())) {
      c->RefreshLive();
      c->StopAllRoutines();
    }
  }
}

size_t Scene::FlushDestroyed() {
  if (destroyQueue_.empty()) return 0;
  size_t count = 0;
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    std::vector<SceneObject*> doomed;
    for (auto* root : queue) CollectSubtree(*root, doomed);
    for (auto* o : doomed) {
      for (auto* c : std::vector<Component*>(o->components())) c->MarkDestroyed();
    }
    for (auto* root : queue) {
      Transform& t = root->transform();
      if (t.parent_) {
        auto& sib = t.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        t.parent_ = nullptr;
      } else {
        RemoveRoot(&t);
      }
    }
    std::unordered_set<const SceneObject*> gone(doomed.begin(), doomed.end());
    std::unordered_set<const Component*> goneComps;
    for (auto* o : doomed) {
      for (auto* c : o->components()) goneComps.insert(c);
      o->Expire();
    }
    for (auto& c : updateList_) {
      if (c && goneComps.count(c)) c = nullptr;
    }
    count += doomed.size();
    HierarchyChanged();
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<SceneObject>& o) { return gone.count(o.get()) > 0; }),
                   objects_.end());
  }
  updateList_.erase(std::remove(updateList_.begin(), updateList_.end(), nullptr), updateList_.end());
  return count;
}

void Scene::DestroyAll() {
  if (tearingDown_) return;
  tearingDown_ = true;
  auto roots = roots_;
  for (auto* r : roots) RequestDestroy(r->sceneObject());
  FlushDestroyed();
  // Objects made by OnDestroy handlers during the teardown go too.
  while (!objects_.empty()) {
    for (auto* r : std::vector<Transform*>(roots_)) RequestDestroy(r->sceneObject());
    if (FlushDestroyed() == 0) break;
  }
  tearingDown_ = false;
}

}  // namespace qs
