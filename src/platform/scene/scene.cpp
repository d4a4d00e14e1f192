/*
 * Carries scene objects from creation through waking and first start to removal. New objects join
 * the tree at once, but those made inside a build scope queue up and wake when the outermost scope
 * closes. Destruction has two steps: a request disables a subtree and queues its root, and a later
 * flush runs the destroy hooks, unlinks the tree and frees the memory. Hooks may call back into
 * the scene at nearly any point, so the queues are swapped into borrowed scratch lists before they
 * are walked, with separate slots for calls that can nest.
 */
#include "platform/scene/scene.h"

#include <algorithm>

namespace qs {

namespace {
// A kept list borrowed for the length of a scope and given back empty with what it grew to;
// a nested use of the same list finds it taken and starts from nothing.
template <class T>
class Borrowed {
 public:
  explicit Borrowed(std::vector<T>& home) : home_(home), list_(std::move(home)) { list_.clear(); }
  ~Borrowed() {
    list_.clear();
    // A nested use may have handed back its own buffer by now, so the larger of the two is kept.
    if (list_.capacity() > home_.capacity()) home_ = std::move(list_);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  std::vector<T>& operator*() { return list_; }
  std::vector<T>* operator->() { return &list_; }

 private:
  std::vector<T>& home_;
  std::vector<T> list_;
};

template <class T>
bool InSorted(const std::vector<T>& sorted, T value) {
  return std::binary_search(sorted.begin(), sorted.end(), value);
}
}  // namespace

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Runs while the members still exist, because the destroy hooks may still use the scene.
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
    // Swapping first leaves the member queues empty for whatever the woken components build.
    Borrowed<SceneObject*> batch(scratch_.objects[0]);
    batch->swap(pendingBuild_);
    Borrowed<ObjRef<Component>> loose(scratch_.refs[0]);
    loose->swap(pendingComponents_);
    // RefreshLive ignores an object under construction, so the whole batch finishes before the
    // first Awake can reach a neighbour.
    for (auto* o : *batch) o->FinishConstruction();
    for (auto* o : *batch) {
      // An Awake earlier in the batch may have asked for this object's destruction.
      if (o->destroyRequested()) continue;
      Borrowed<Component*> comps(scratch_.calls[0]);
      comps->assign(o->components().begin(), o->components().end());
      for (auto* c : *comps) c->RefreshLive();
    }
    for (auto& c : *loose) {
      if (c) c->RefreshLive();
    }
  }
}

void Scene::AddRoot(Transform* t) { roots_.push_back(t); }

void Scene::RemoveRoot(Transform* t) { roots_.erase(std::remove(roots_.begin(), roots_.end(), t), roots_.end()); }

// Walks in creation order, so among active objects sharing a name the oldest wins.
SceneObject* Scene::FindObject(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o->destroyRequested() && o->activeInHierarchy() && o->name() == name) return o.get();
  }
  return nullptr;
}

// Components queued by a Start wait for the next call. One enabled, disabled and enabled again
// before starting is queued twice; the started check drops the second entry. One disabled now is
// dropped, and RefreshLive queues it again when it is next enabled.
void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  Borrowed<ObjRef<Component>> list(scratch_.refs[1]);
  list->swap(pendingStart_);
  for (auto& ref : *list) {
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
  Borrowed<SceneObject*> sub(scratch_.objects[1]);
  CollectSubtree(object, *sub);
  // The whole subtree is marked before any OnDisable runs, so a hook sees its relatives as already
  // going.
  for (auto* o : *sub) o->MarkDestroyRequested();
  destroyQueue_.push_back(&object);
  // Disabled at once, its routines ended: a destroyed object takes no more events or
  // routine steps this frame; the memory goes at the end of the frame.
  for (auto* o : *sub) {
    Borrowed<Component*> comps(scratch_.calls[1]);
    comps->assign(o->components().begin(), o->components().end());
    for (auto* c : *comps) {
      c->RefreshLive();
      c->StopAllRoutines();
    }
  }
}

size_t Scene::FlushDestroyed() {
  if (destroyQueue_.empty()) return 0;
  size_t count = 0;
  // An OnDestroy may request more destruction; another round handles that within the same call.
  while (!destroyQueue_.empty()) {
    Borrowed<SceneObject*> queue(scratch_.objects[2]);
    queue->swap(destroyQueue_);
    Borrowed<SceneObject*> doomedList(scratch_.objects[3]);
    std::vector<SceneObject*>& doomed = *doomedList;
    // The subtree is gathered afresh, so children attached since the request are included.
    for (auto* root : *queue) CollectSubtree(*root, doomed);
    for (auto* o : doomed) {
      Borrowed<Component*> comps(scratch_.calls[2]);
      comps->assign(o->components().begin(), o->components().end());
      for (auto* c : *comps) c->MarkDestroyed();
    }
    // Only requested roots are unlinked, after the hooks have run with the tree intact;
    // descendants go with them.
    for (auto* root : *queue) {
      Transform& t = root->transform();
      if (t.parent_) {
        auto& sib = t.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        t.parent_ = nullptr;
      } else {
        RemoveRoot(&t);
      }
    }
    // Sorted lists stand for sets here: looked up the same way, no node per entry.
    Borrowed<const Component*> goneComps(scratch_.components);
    for (auto* o : doomed) {
      goneComps->insert(goneComps->end(), o->components().begin(), o->components().end());
      o->Expire();
    }
    std::sort(goneComps->begin(), goneComps->end());
    // Cleared before the components are freed; the gaps are closed once, after the last round.
    for (auto& c : updateList_) {
      if (c && InSorted<const Component*>(*goneComps, c)) c = nullptr;
    }
    count += doomed.size();
    HierarchyChanged();
    // Sorting by address waits until here because the hooks needed parents before children.
    std::sort(doomed.begin(), doomed.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<SceneObject>& o) { return InSorted(doomed, o.get()); }),
                   objects_.end());
  }
  updateList_.erase(std::remove(updateList_.begin(), updateList_.end(), nullptr), updateList_.end());
  return count;
}

void Scene::DestroyAll() {
  if (tearingDown_) return;
  tearingDown_ = true;
  // A copy, as hooks run by the requests may add roots.
  auto roots = roots_;
  for (auto* r : roots) RequestDestroy(r->sceneObject());
  FlushDestroyed();
  // Objects made by OnDestroy handlers during the teardown go too.
  while (!objects_.empty()) {
    for (auto* r : std::vector<Transform*>(roots_)) RequestDestroy(r->sceneObject());
    // Stops when a round destroys nothing, which would otherwise loop forever.
    if (FlushDestroyed() == 0) break;
  }
  tearingDown_ = false;
}

}  // namespace qs
