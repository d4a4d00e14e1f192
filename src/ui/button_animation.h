// ButtonAnimation: the look of an AnimatedButton, a state machine beside it on the same object.
// The button (and the menu cursor) change its state; its routines draw the state and, in
// Click, fire the button's click, so a click is always seen before or while its action runs.
// Three looks derive from it: BubbleButtonAnimation (swells when selected, shrinks when
// pressed), TintButtonAnimation (colour fades) and SpriteSwapButtonAnimation (released and
// pressed pictures, a label that sinks, a click sound).
//
// States: Idle, Select, Press (pointer down), Release (pointer up), Click (a click, also a
// simulated one), Disabled (the loop stops; the look keeps what it showed last). Release and
// Click end by choosing the next state themselves; a Click always runs to its end and then
// puts Select (the button is still selected) or Idle over whatever was asked meanwhile.
//
// The looks' clocks run on unscaled time: the pause panel's buttons must answer while the
// game stands still. Each look's state changes go into the trace under its object's name.
#pragma once

#include "core/fsm.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class AnimatedButton;
class UiRect;

enum class ButtonAnimationState : int {
  Idle = 0,
  Select = 1,
  Press = 2,
  Release = 3,
  Click = 4,
  Disabled = 5,
};

// What an animated button asks of its look.
struct IAnimatedButton {
  virtual ~IAnimatedButton() = default;
  virtual void SetOwner(AnimatedButton* owner) = 0;
  virtual Routine Idle() = 0;
  virtual Routine Press() = 0;
  virtual Routine Select() = 0;
  virtual Routine Release() = 0;
  virtual Routine Click() = 0;
};

class ButtonAnimation : public FSM<ButtonAnimationState>, public IAnimatedButton {
 public:
  using state = ButtonAnimationState;

  float animationTime = 0.25f;   // base transition time; every look sets its own on its first frame
  ObjRef<UiRect> rectTransform;  // its own rectangle, for looks that need it
  ObjRef<AnimatedButton> owner;  // the button this look serves (set by the button)
  float elapsedTime = 0;         // transition clock shared by a look's routines
  bool clickTrigered = false;    // the current click has fired

  // Sets the state; starts the loop only for a state other than Disabled, when none runs. A
  // Click, once asked for, runs to its end and picks the next state itself (EndClick): what is
  // asked meanwhile is dropped, even in the frame the click was asked (the pointer's entry comes
  // after the click when both arrive together).
  void ChangeState(state newState) override;
  void SetOwner(AnimatedButton* newOwner) override;

  void Awake() override;

 protected:
  // Fires the owner's click once per Click.
  void TrigerClick();
  // Stops the loop: nothing runs while disabled.
  virtual Routine Disabled();
  // Waits frame by frame while the state stays `s`.
  Routine Hold(state s);
  // The look's clock: the unscaled time of the last frame.
  static float FrameTime();
  // Whether the owner is the event system's current selection.
  bool OwnerSelected() const;
  // The state a finished Click leaves: Select while the button is still selected, else Idle.
  void EndClick();

  std::optional<Routine> StateRoutine(state s) override;
  const char* StateName(state s) const override;
  const char* TraceName() const override;

 private:
  static const FSMTable<ButtonAnimation, state> kStates;
  bool endingClick_ = false;  // EndClick is choosing the state after a click
};

}  // namespace qs
