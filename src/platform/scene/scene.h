// A loaded scene: owns its scene objects (in creation order), the roots of its tree, the
// list of components the frame loop updates, and the objects waiting to be destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"

namespace qs {

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }

  // A builder that cannot make a working scene (its game data is missing) says why here; the
  // program then stops with that reason rather than running an empty scene.
  void SetStartError(std::string reason) { startError_ = std::move(reason); }
  const std::string& startError() const { return startError_; }

  // Makes a scene object (with a transform of type TT) under `parent`, or at the root.
  // Inside a build scope its components wake only when the outermost scope ends.
  template <class TT = Transform>
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr) {
    auto transform = std::make_unique<TT>();
    transform->classId_ = ClassId<TT>();
    return CreateWith(std::move(name), std::move(transform), parent);
  }

  // What the objects' GetComponent<T> look-ups learned about the component classes.
  ComponentCasts& casts() { return casts_; }
  // Counts changes of parents and of the components objects carry: what a look-up up or down
  // the tree found stays right while this number stays the same.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void HierarchyChanged() { ++hierarchyVersion_; }
  // Counts moves of any transform in the scene: what was worked out from world poses stays
  // right while this number stays the same.
  uint64_t transformEpoch() const { return transformEpoch_; }
  void TransformMoved() { ++transformEpoch_; }

  const std::vector<Transform*>& roots() const { return roots_; }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // The first component of type T on an active object, in creation order.
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : objects_) {
      if (o->destroyRequested() || !o->activeInHierarchy()) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->destroyRequested() || (!includeInactive && !o->activeInHierarchy())) continue;
      o->GetComponents<T>(out);
    }
    return out;
  }
  SceneObject* FindObject(std::string_view name) const;

  // Marks the object and its subtree for destruction at the end of the frame.
  void RequestDestroy(SceneObject& object);
  // Destroys what was requested: OnDisable, OnDestroy, then memory. Returns how many.
  size_t FlushDestroyed();
  // Destroys every object now (scene unload).
  void DestroyAll();

  // Frame-loop bookkeeping.
  std::vector<Component*>& updateList() { return updateList_; }
  void EnqueueStart(Component* c) { pendingStart_.push_back(ObjRef<Component>(c)); }
  void RunPendingStarts();
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }
  void RegisterComponent(Component* c) { updateList_.push_back(c); }
  void DeferWake(Component* c) { pendingComponents_.push_back(ObjRef<Component>(c)); }
  void AddRoot(Transform* t);
  void RemoveRoot(Transform* t);

 private:
  SceneObject& CreateWith(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
  void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out);

  std::string name_;
  std::string startError_;
  ComponentCasts casts_;  // before the objects: it outlives them
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Transform*> roots_;
  std::vector<Component*> updateList_;
  std::vector<ObjRef<Component>> pendingStart_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<SceneObject*> pendingBuild_;
  std::vector<ObjRef<Component>> pendingComponents_;
  // Working lists of the calls above, kept between frames for their memory (a nested call
  // takes a fresh one): destroying, building and starting in play then reach no heap.
  struct Scratch {
    std::vector<SceneObject*> objects[4];
    std::vector<const Component*> components;
    std::vector<Component*> calls[3];
    std::vector<ObjRef<Component>> refs[2];
  } scratch_;
  int buildDepth_ = 0;
  bool tearingDown_ = false;
  uint64_t hierarchyVersion_ = 0;
  uint64_t transformEpoch_ = 0;
};

// Building a tree of objects without waking them half-made: components created inside the
// scope get Awake and OnEnable when the outermost scope ends, after every field is set.
class BuildScope {
 public:
  explicit BuildScope(Scene& scene) : scene_(scene) { scene_.BeginBuild(); }
  ~BuildScope() { scene_.EndBuild(); }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  Scene& scene_;
};

}  // namespace qs
