#include "platform/scene/component.h"

#include <algorithm>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_object.h"

namespace qs {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshLive();
}

void Component::RefreshLive() {
  if (destroyed_ || !owner_ || owner_->underConstruction()) return;
  bool objectActive = owner_->activeInHierarchy();
  if (objectActive && !awoken_) {
    awoken_ = true;
    Awake();
    if (destroyed_) return;
    objectActive = owner_->activeInHierarchy();
  }
  bool should = enabled_ && objectActive && !owner_->destroyRequested();
  if (should && !live_) {
    live_ = true;
    if (!started_ && owner_->scene()) owner_->scene()->EnqueueStart(this);
    OnEnable();
  } else if (!should && live_) {
    live_ = false;
    EndHeldWhileEnabled();
    OnDisable();
  }
}

void Component::EndHeldWhileEnabled() {
  // Moved out first: ending one may enable or disable something else.
  auto held = std::move(heldWhileEnabled_);
  heldWhileEnabled_.clear();
  while (!held.empty()) held.pop_back();
  // The emptied list goes back for its capacity unless an ending one held something new.
  if (heldWhileEnabled_.empty()) heldWhileEnabled_ = std::move(held);
}

void Component::MarkDestroyed() {
  if (destroyed_) return;
  if (live_) {
    live_ = false;
    EndHeldWhileEnabled();
    OnDisable();
  }
  StopAllRoutines();
  if (awoken_) OnDestroy();
  destroyed_ = true;
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (destroyed_ || !owner_->activeInHierarchy()) {
    Log::Error("Routine couldn't be started because the object '" + owner_->name() + "' is inactive");
    return {};
  }
  return Runtime::Current().scheduler().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::TrackRoutine(const std::shared_ptr<RoutineState>& state) {
  // Ended routines leave when the list would grow: the list stays as long as the routines
  // running at once, and an ended routine's record goes back to the free list.
  if (routines_.size() == routines_.capacity()) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::weak_ptr<RoutineState>& w) { return w.expired(); }),
                    routines_.end());
  }
  routines_.push_back(state);
}

void Component::StopAllRoutines() {
  auto list = std::move(routines_);
  routines_.clear();
  for (auto& w : list) RoutineHandle(w).Stop();
  // Kept for its capacity, unless a stopped routine's end started a new one here.
  if (routines_.empty()) {
    list.clear();
    routines_ = std::move(list);
  }
}

void Component::Invoke(std::function<void()> fn, float delay) {
  Runtime::Current().scheduler().Invoke(this, std::move(fn), delay);
}

}  // namespace qs
