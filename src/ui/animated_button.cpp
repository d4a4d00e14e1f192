/*
 * Turns pointer, submit and selection events into states of the button's look, and a click into
 * OnClick. Awake finds the look and the view that the handlers consult. A click takes two steps:
 * ClickFromPlayer moves the look to Click, and the look calls DoClick; without a look DoClick runs
 * at once. The selection itself is held by the EventSystem, and whether a MenuCursor exists
 * decides who moves the look when it changes.
 */
#include "ui/animated_button.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/event_system.h"
#include "ui/menu_cursor.h"
#include "ui/state_view.h"
#include "ui/state_view_manager.h"

namespace qs {

using S = ButtonAnimationState;

AnimatedButton::AnimatedButton() {
  // The look draws every state.
  transition = SelectableTransition::None;
}

void AnimatedButton::Awake() {
  Selectable::Awake();
  stateView = GetComponentInParent<StateView>();
  buttonAnimation = GetComponent<ButtonAnimation>();
  if (ButtonAnimation* look = buttonAnimation.get()) {
    look->SetOwner(this);
    look->ChangeState(look->currentState());  // starts its loop in Idle
  }
}

bool AnimatedButton::isStateViewReady() const {
  const StateView* view = stateView.get();
  return !view || view->isReady();
}

ButtonAnimationState AnimatedButton::animationState() const {
  const ButtonAnimation* look = buttonAnimation.get();
  return look ? look->currentState() : S::Idle;
}

bool AnimatedButton::isClickable() const {
  const S s = animationState();
  return s != S::Disabled && s != S::Click;
}

void AnimatedButton::Look(ButtonAnimationState s) {
  if (ButtonAnimation* look = buttonAnimation.get()) look->ChangeState(s);
}

void AnimatedButton::SetEnabled(bool active) { Look(active ? S::Idle : S::Disabled); }

void AnimatedButton::DoClick() {
  // Tested here and not only at the press, so a control switched off while its click plays runs
  // nothing.
  if (IsInteractable()) OnClick.Invoke();
}

void AnimatedButton::Select() {
  EventSystem* es = EventSystem::current();
  // Read before the change below: afterwards this button would look as if it had been selected all
  // along, and the look would be moved even with a cursor there to do it.
  SceneObject* before = es ? es->currentSelectedObject() : nullptr;
  if (es && before != &sceneObject() && !es->alreadySelecting()) es->SetSelectedObject(&sceneObject());
  if (before == &sceneObject() || !MenuCursor::instance()) Look(isPointerDown() ? S::Press : S::Select);
  Selectable::Select();
}

void AnimatedButton::Deselect() {
  EventSystem* es = EventSystem::current();
  // Another object may hold the selection by now; leaving this button must not clear that one.
  if (!es || es->currentSelectedObject() != &sceneObject()) return;
  es->SetSelectedObject(nullptr);
  if (!MenuCursor::instance()) Look(S::Idle);
}

void AnimatedButton::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (isClickable() && isStateViewReady()) Look(S::Press);
}

void AnimatedButton::OnPointerUp(PointerEventData& e) {
  Selectable::OnPointerUp(e);
  if (isClickable() && isStateViewReady()) Look(S::Release);
}

void AnimatedButton::ClickFromPlayer() {
  // During a click the state is Click, so a second click is dropped until the look leaves it.
  if (!isClickable() || !isStateViewReady()) return;
  if (buttonAnimation) {
    // OnClick is not run here, because the look's click does it; doing both would run it twice.
    Look(S::Click);
  } else {
    DoClick();  // a button without a look still works
  }
  StateViewManager* svm = StateViewManager::instance();
  MenuCursor* cursor = MenuCursor::instance();
  if (svm && svm->isUsingMouse() && cursor) cursor->PlaySelectSound();
}

void AnimatedButton::OnPointerClick(PointerEventData&) { ClickFromPlayer(); }

void AnimatedButton::OnSubmit(BaseEventData&) { ClickFromPlayer(); }

void AnimatedButton::OnPointerEnter(PointerEventData& e) {
  if (StateViewManager* svm = StateViewManager::instance()) svm->SetUsingMouse(true);
  Selectable::OnPointerEnter(e);
  if (isStateViewReady() && IsInteractable()) {
    Select();
  } else if (StateView* view = stateView.get()) {
    view->m_PreviouslySelected = &sceneObject();  // selected once the view is ready
  }
}

void AnimatedButton::OnPointerExit(PointerEventData& e) {
  // Going on would drop the selection and, without a cursor, put the look to Idle in the middle of
  // the click.
  if (animationState() == S::Click) return;  // a click in progress keeps everything
  Selectable::OnPointerExit(e);
  if (!isStateViewReady()) return;
  Deselect();
  if (StateView* view = stateView.get()) view->m_PreviouslySelected = nullptr;
}

void AnimatedButton::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  if (!MenuCursor::instance() && isClickable() && isStateViewReady()) Look(isPointerDown() ? S::Press : S::Select);
}

void AnimatedButton::OnDeselect(BaseEventData& e) {
  Selectable::OnDeselect(e);
  if (!MenuCursor::instance() && isClickable() && isStateViewReady()) Look(S::Idle);
}

}  // namespace qs
