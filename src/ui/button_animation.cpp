/*
 * Runs the state machine that button looks share: kStates ties a state to its name and routine,
 * and the looks supply the drawing by overriding those routines. ChangeState() shields a running
 * click from interruption. A look's Click routine calls TrigerClick() to fire the owner's action
 * and EndClick() last, which lifts that shield to choose the next state.
 */
#include "ui/button_animation.h"

#include "platform/loop/clock.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_rect.h"
#include "ui/animated_button.h"

namespace qs {

const FSMTable<ButtonAnimation, ButtonAnimation::state> ButtonAnimation::kStates = {
    {state::Idle, "Idle", &ButtonAnimation::Idle},    {state::Select, "Select", &ButtonAnimation::Select},
    {state::Press, "Press", &ButtonAnimation::Press}, {state::Release, "Release", &ButtonAnimation::Release},
    {state::Click, "Click", &ButtonAnimation::Click}, {state::Disabled, "Disabled", &ButtonAnimation::Disabled},
};

std::optional<Routine> ButtonAnimation::StateRoutine(state s) { return kStates.Make(this, s); }
const char* ButtonAnimation::StateName(state s) const { return kStates.NameOf(s); }
const char* ButtonAnimation::TraceName() const { return sceneObject().name().c_str(); }

void ButtonAnimation::Awake() {
  if (!rectTransform) rectTransform = dynamic_cast<UiRect*>(&transform());
}

void ButtonAnimation::SetOwner(AnimatedButton* newOwner) { owner = newOwner; }

void ButtonAnimation::ChangeState(state newState) {
  if (currentState() == state::Click && fsm.IsRunning() && !endingClick_) return;
  if (newState == state::Disabled && !fsm.IsRunning()) {
    // With no loop running there is nothing for Disabled() to stop, so the state is just recorded.
    SetCurrentState(newState);
    return;
  }
  FSM::ChangeState(newState);
}

void ButtonAnimation::TrigerClick() {
  if (clickTrigered) return;
  // Set before DoClick(), so a call that comes back here during the click's action fires nothing
  // more.
  clickTrigered = true;
  if (AnimatedButton* b = owner.get()) b->DoClick();
}

Routine ButtonAnimation::Disabled() {
  StopFSM();
  co_return;
}

Routine ButtonAnimation::Hold(state s) {
  while (currentState() == s) co_await NextFrame{};
}

float ButtonAnimation::FrameTime() { return Time::unscaledDeltaTime(); }

bool ButtonAnimation::OwnerSelected() const {
  const EventSystem* es = EventSystem::current();
  const AnimatedButton* b = owner.get();
  return es && b && es->currentSelectedObject() == &b->sceneObject();
}

void ButtonAnimation::EndClick() {
  // Without this flag ChangeState() would drop the request, as the state is still Click and its
  // loop is running.
  endingClick_ = true;
  ChangeState(OwnerSelected() ? state::Select : state::Idle);
  endingClick_ = false;
}

}  // namespace qs
