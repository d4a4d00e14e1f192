#include "platform/ui/button.h"

namespace qs {

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) {
  Press();
  // The handler may have switched views or turned the button off.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  ShowState(SelectionState::Pressed, false);
  StopRoutine(submitFade_);
  submitFade_ = StartRoutine(FinishSubmit(colors.fadeDuration));
}

Routine Button::FinishSubmit(float seconds) {
  co_await WaitUnscaled(seconds);
  ShowState(currentSelectionState(), false);
}

}  // namespace qs
