// The animator: a small state machine of named states, each playing one clip, with trigger
// transitions and end-of-clip transitions. Content describes the machine once in code as an
// AnimatorController, shared by every copy of an object; each Animator component keeps its own
// current state and time, advances it with scaled game time in Update, and applies the clip to
// the SpriteRenderer and the transform of its own object.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/render/animation_clip.h"
#include "platform/scene/component.h"

namespace qs {

// One state of a controller: the clip it plays (none: a clipless state that just lets 1 s
// pass per cycle, as the engine's empty states do) at a speed.
struct AnimatorState {
  std::string name;
  AnimationClipRef clip;
  float speed = 1.0f;
};

// From `from` ("" = any state) to `to` when `trigger` is set; an empty trigger makes it an
// exit transition, taken when `from`'s clip reaches its end.
struct AnimatorTransition {
  std::string from;
  std::string trigger;
  std::string to;
};

// The description of a state machine, built by content and shared between animators.
class AnimatorController {
 public:
  std::string name;

  // The first state added is the default state unless SetDefaultState says otherwise.
  AnimatorController& AddState(std::string stateName, AnimationClipRef clip, float speed = 1.0f);
  AnimatorController& AddTransition(std::string from, std::string trigger, std::string to);
  AnimatorController& AddAnyStateTransition(std::string trigger, std::string to);
  AnimatorController& AddExitTransition(std::string from, std::string to);
  AnimatorController& SetDefaultState(std::string stateName);

  const AnimatorState* FindState(std::string_view stateName) const;
  int IndexOf(std::string_view stateName) const;  // -1 if there is no such state
  const AnimatorState* defaultState() const;
  int defaultStateIndex() const;  // -1 without states
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }

  // Names already reported as unknown, so a pool of copies logs each bad name once.
  bool FirstReportOf(const std::string& stateName) const { return reportedUnknown_.insert(stateName).second; }

 private:
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::string defaultState_;
  mutable std::unordered_set<std::string> reportedUnknown_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// What GetCurrentAnimatorStateInfo reports about the state playing now.
struct AnimatorStateInfo {
  std::string name;  // empty when nothing plays
  uint32_t shortNameHash = 0;
  // Cycles played: grows past 1 for looping clips (2.5 = half-way through the third cycle),
  // held at 1 once a clip that does not loop has ended.
  float normalizedTime = 0;
  float length = 0;  // seconds one cycle takes at the state's speed
  float speed = 1;
  bool loop = false;

  // Also accepts the layer-qualified form "Base Layer.walk".
  bool IsName(std::string_view stateName) const;
};

// One clip playing now, as GetCurrentAnimatorClipInfo lists them.
struct AnimatorClipInfo {
  AnimationClipRef clip;
  float weight = 1.0f;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
 public:
  float speed = 1.0f;  // multiplies every state's speed
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // Sets the state machine and enters its default state.
  void SetController(AnimatorControllerRef controller);
  const AnimatorControllerRef& controller() const { return controller_; }

  // Enters `stateName` at `normalizedTime` cycles (0.5: half-way through the first cycle),
  // at once: the state info and the shown frame change before this returns. An unknown name
  // logs an error (once per name) and keeps the current state.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  bool HasState(std::string_view stateName) const;

  // A trigger stays set until a transition out of the current state (or an any-state one)
  // takes it, or it is reset; transitions are taken in the next Update. Triggers sent to
  // whatever state is current (UI "enter"/"exit") belong on any-state transitions, or a
  // stale one fires later in a state that does use it.
  void SetTrigger(std::string_view triggerName);
  void ResetTrigger(std::string_view triggerName);
  bool IsTriggerSet(std::string_view triggerName) const;

  // The animator has one layer; other layer indices report nothing.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex = 0) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layerIndex = 0) const;

  // Stable hash of a state name (FNV-1a), as shortNameHash reports it.
  static uint32_t StringToHash(std::string_view text);

  // Enabling (again) starts over in the default state with no triggers set, as a pooled copy
  // taken out again expects.
  void OnEnable() override;
  void Update() override;

 private:
  const AnimatorState* current() const;
  void Enter(int stateIndex, float stateTime);
  void EnterDefault();
  void TakeTriggerTransition();
  void TakeExitTransitions();
  float StateLength() const;
  float Rate() const;
  void Apply();

  AnimatorControllerRef controller_;
  int current_ = -1;     // index into the controller's states (they are only ever appended)
  float stateTime_ = 0;  // seconds of clip time played in the current state
  std::set<std::string, std::less<>> triggers_;
  std::unordered_set<std::string> reportedUnknown_;  // without a controller
};

}  // namespace qs
