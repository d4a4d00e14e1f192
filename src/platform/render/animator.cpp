/*
 * Plays the states of a shared controller and shows the current one on the object. The controller
 * holds states and transitions, which refer to states by name and are looked up when taken; each
 * animator keeps its own current index, state time and set triggers. An update takes a trigger
 * transition, advances the time, follows exit transitions and then applies the clip. State time is
 * clip seconds already scaled by speed, and it keeps growing past the clip's length, so wrapping
 * is left to the clip.
 */
#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

// End-of-clip transitions are followed within one update for chains of short clips, but a
// ring of empty clips must not spin forever.
constexpr int kMaxExitHopsPerUpdate = 8;

}  // namespace

// ---- AnimatorController ----

AnimatorController& AnimatorController::AddState(std::string stateName, AnimationClipRef clip, float speed) {
  states_.push_back(AnimatorState{std::move(stateName), std::move(clip), speed});
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string trigger, std::string to) {
  transitions_.push_back(AnimatorTransition{std::move(from), std::move(trigger), std::move(to)});
  return *this;
}

AnimatorController& AnimatorController::AddAnyStateTransition(std::string trigger, std::string to) {
  // An empty from marks a transition open to every state; TakeTriggerTransition tries these in its
  // first pass.
  return AddTransition("", std::move(trigger), std::move(to));
}

AnimatorController& AnimatorController::AddExitTransition(std::string from, std::string to) {
  // An empty trigger marks an exit transition, which the trigger search skips and
  // TakeExitTransitions looks for.
  return AddTransition(std::move(from), "", std::move(to));
}

AnimatorController& AnimatorController::SetDefaultState(std::string stateName) {
  defaultState_ = std::move(stateName);
  return *this;
}

int AnimatorController::IndexOf(std::string_view stateName) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == stateName) return static_cast<int>(i);
  }
  return -1;
}

const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
  int i = IndexOf(stateName);
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

int AnimatorController::defaultStateIndex() const {
  // A default name that matches no state falls back to the first state added, and -1 means there
  // are no states at all.
  if (!defaultState_.empty()) {
    int i = IndexOf(defaultState_);
    if (i >= 0) return i;
  }
  return states_.empty() ? -1 : 0;
}

const AnimatorState* AnimatorController::defaultState() const {
  int i = defaultStateIndex();
  return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

// ---- AnimatorStateInfo ----

bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  if (name.empty()) return false;
  if (stateName == name) return true;
  constexpr std::string_view kLayer = "Base Layer.";
  // For a state named Run, both Run and Base Layer.Run match. The size test comes first, so the
  // substr start is within the text.
  return stateName.size() == kLayer.size() + name.size() && stateName.starts_with(kLayer) &&
         stateName.substr(kLayer.size()) == name;
}

// ---- Animator ----

uint32_t Animator::StringToHash(std::string_view text) {
  // This is the 32-bit FNV-1a hash. The cast to uint8_t gives bytes above 127 the same hash
  // whether char is signed or not.
  uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

void Animator::SetController(AnimatorControllerRef controller) {
  controller_ = std::move(controller);
  // Triggers set under the previous controller must not fire transitions of the new one.
  triggers_.clear();
  EnterDefault();
  Apply();
}

const AnimatorState* Animator::current() const {
  // The range check covers both -1 for no state and an index that the controller's list does not
  // reach.
  if (!controller_ || current_ < 0 || current_ >= static_cast<int>(controller_->states().size())) return nullptr;
  return &controller_->states()[static_cast<size_t>(current_)];
}

void Animator::Enter(int stateIndex, float stateTime) {
  current_ = stateIndex;
  stateTime_ = std::max(stateTime, 0.0f);
}

void Animator::EnterDefault() { Enter(controller_ ? controller_->defaultStateIndex() : -1, 0.0f); }

bool Animator::HasState(std::string_view stateName) const {
  return controller_ && controller_->IndexOf(stateName) >= 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
  int index = controller_ ? controller_->IndexOf(stateName) : -1;
  if (index < 0) {
    std::string n(stateName);
    // Unknown names are tracked on the controller when there is one, otherwise on this animator,
    // so a repeated call does not flood the log.
    bool first = controller_ ? controller_->FirstReportOf(n) : reportedUnknown_.insert(n).second;
    if (first) Log::Error("Animator on '" + sceneObject().name() + "' has no state named '" + n + "'");
    return;
  }
  const AnimationClipRef& clip = controller_->states()[static_cast<size_t>(index)].clip;
  const float length = clip ? clip->length : 1.0f;
  // A normalized time of 0.5 in a 2 second clip enters at 1 second. A state without a clip counts
  // as 1 second long.
  Enter(index, std::max(normalizedTime, 0.0f) * length);
  Apply();
}

void Animator::SetTrigger(std::string_view triggerName) { triggers_.emplace(triggerName); }

void Animator::ResetTrigger(std::string_view triggerName) {
  auto it = triggers_.find(triggerName);
  if (it != triggers_.end()) triggers_.erase(it);
}

bool Animator::IsTriggerSet(std::string_view triggerName) const {
  return triggers_.find(triggerName) != triggers_.end();
}

float Animator::StateLength() const {
  const AnimatorState* s = current();
  if (!s) return 0.0f;
  return s->clip ? s->clip->length : 1.0f;
}

float Animator::Rate() const {
  const AnimatorState* s = current();
  return s ? s->speed * speed : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  const AnimatorState* s = current();
  if (layerIndex != 0 || !s) return info;
  const float length = StateLength();
  info.name = s->name;
  info.shortNameHash = StringToHash(s->name);
  info.speed = s->speed;
  info.loop = !s->clip || s->clip->loop;
  // A 2 second clip at state speed 2 reports 1 second. The animator's own speed is not included
  // here, though Rate multiplies it in.
  info.length = s->speed != 0.0f ? length / std::fabs(s->speed) : length;
  if (length <= 0.0f) {
    info.normalizedTime = 1.0f;  // a clip of no length is over as soon as it starts
  } else {
    info.normalizedTime = stateTime_ / length;
    // A looping state keeps counting, so 2.5 means halfway through the third cycle.
    if (!info.loop) info.normalizedTime = std::min(info.normalizedTime, 1.0f);
  }
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layerIndex) const {
  const AnimatorState* s = current();
  if (layerIndex != 0 || !s || !s->clip) return {};
  return {AnimatorClipInfo{s->clip, 1.0f}};
}

void Animator::OnEnable() {
  triggers_.clear();
  EnterDefault();
  Apply();
}

// Takes at most one transition per call and uses up only the trigger that caused it. Other
// triggers stay set, so they can fire from a state entered later.
void Animator::TakeTriggerTransition() {
  if (triggers_.empty()) return;
  const AnimatorState* s = current();
  if (!s) return;
  // Any-state transitions first, then the current state's own, each in the order added.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : controller_->transitions()) {
      if (t.trigger.empty()) continue;
      if (pass == 0 ? !t.from.empty() : t.from != s->name) continue;
      auto it = triggers_.find(t.trigger);
      if (it == triggers_.end()) continue;
      int to = controller_->IndexOf(t.to);
      if (to < 0) {
        if (controller_->FirstReportOf(t.to)) {
          Log::Error("Animator on '" + sceneObject().name() + "' has no state named '" + t.to + "'");
        }
        // The trigger is still set at this point, so a later transition with a valid target can
        // use it.
        continue;
      }
      triggers_.erase(it);
      Enter(to, 0.0f);
      return;
    }
  }
}

void Animator::TakeExitTransitions() {
  for (int hop = 0; hop < kMaxExitHopsPerUpdate; ++hop) {
    const AnimatorState* s = current();
    if (!s) return;
    const float length = StateLength();
    // Looping clips pass this test too, so a looping state with an exit transition leaves after
    // its first cycle.
    if (stateTime_ < length) return;
    const AnimatorTransition* exit = nullptr;
    for (const AnimatorTransition& t : controller_->transitions()) {
      if (t.trigger.empty() && t.from == s->name) {
        exit = &t;
        break;
      }
    }
    if (!exit) return;
    int to = controller_->IndexOf(exit->to);
    if (to < 0) {
      if (controller_->FirstReportOf(exit->to)) {
        Log::Error("Animator on '" + sceneObject().name() + "' has no state named '" + exit->to + "'");
      }
      return;
    }
    // The time played past the end carries into the next state at that state's rate.
    const float oldRate = Rate();
    // State time is scaled by the rate, so dividing by it gives real seconds. At 1.2 in a 1 second
    // clip with rate 2, 0.1 seconds are left over; a next state at rate 0.5 then starts at 0.05.
    // The next hop tests that time against the new state's length.
    const float overshootSeconds = oldRate != 0.0f ? (stateTime_ - length) / oldRate : 0.0f;
    Enter(to, 0.0f);
    stateTime_ = std::max(overshootSeconds * Rate(), 0.0f);
  }
}

void Animator::Update() {
  if (!controller_) return;
  if (!current()) EnterDefault();
  if (!current()) return;
  // Triggers come before the clock, so a state entered here already receives this frame's time.
  // Applying last means that states passed through on the way are not shown.
  TakeTriggerTransition();
  const float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // A negative rate runs the state backwards until it stops at 0.
  stateTime_ = std::max(stateTime_ + dt * Rate(), 0.0f);
  TakeExitTransitions();
  Apply();
}

void Animator::Apply() {
  const AnimatorState* s = current();
  // A state without a clip leaves the sprite and transform as the previous state left them.
  if (!s || !s->clip) return;
  const AnimationClip& clip = *s->clip;
  const float t = clip.ClipTime(stateTime_);
  if (!clip.spriteKeys.empty()) {
    if (auto* sr = GetComponent<SpriteRenderer>()) sr->sprite = clip.SpriteAt(t);
  }
  if (clip.animatesTransform()) clip.SampleTransform(transform(), t);
}

}  // namespace qs
