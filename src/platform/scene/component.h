// The base of every behaviour attached to a scene object, with the engine lifecycle:
// Awake once when the object is first active, OnEnable/OnDisable with its active-and-
// enabled state, Start before the first update, Update/FixedUpdate/LateUpdate every frame
// or fixed step, OnDestroy at the end of the frame it was destroyed in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class SceneObject;
class Transform;
class Collider2D;
struct RoutineState;

// Which of the per-frame hooks a component class overrides: the frame loop calls only those.
enum FrameHook : uint8_t {
  kFixedUpdateHook = 1,
  kUpdateHook = 2,
  kLateUpdateHook = 4,
  kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  bool hasSceneObject() const { return owner_ != nullptr; }  // false only while being made
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy: receives updates and events.
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Starts a frame routine hosted by this component; it runs at once up to its first wait.
  // Refused (with an error) while the object is inactive, as there is nothing to run it.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  // Calls fn after `delay` seconds of scaled game time, unless this component is destroyed.
  void Invoke(std::function<void()> fn, float delay);

  // Keeps `subscription` until this component is next disabled (it ends just before OnDisable)
  // or destroyed: what a subscription made in OnEnable uses to last exactly while enabled.
  void HoldWhileEnabled(std::shared_ptr<void> subscription) { heldWhileEnabled_.push_back(std::move(subscription)); }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}

  // Runtime bookkeeping (not for game code).
  void TrackRoutine(const std::shared_ptr<RoutineState>& state);
  void RefreshLive();
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  void MarkStarted() { started_ = true; }
  void MarkDestroyed();
  bool destroyed() const { return destroyed_; }
  // The component's own class (ClassId), recorded when it was added; 0 if not known.
  uint32_t classId() const { return classId_; }
  // The FrameHook bits of its class, recorded when it was added (all of them if not known).
  uint8_t frameHooks() const { return frameHooks_; }

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* owner_ = nullptr;
  uint32_t classId_ = 0;
  uint8_t frameHooks_ = kAllFrameHooks;
  bool enabled_ = true;
  bool live_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  std::vector<std::weak_ptr<RoutineState>> routines_;
  std::vector<std::shared_ptr<void>> heldWhileEnabled_;

  void EndHeldWhileEnabled();
};

// The hooks T overrides. A hook counts as inherited only when T's name for it is Component's own
// (public, never declared again on the way down); anything else, a private override included,
// counts as overridden.
template <class T>
constexpr uint8_t FrameHooksOf() {
  uint8_t hooks = 0;
  using Hook = void (Component::*)();
  if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Hook>; }) hooks |= kFixedUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Hook>; }) hooks |= kUpdateHook;
  if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Hook>; }) hooks |= kLateUpdateHook;
  return hooks;
}

}  // namespace qs
