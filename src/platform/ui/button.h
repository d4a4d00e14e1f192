// A push button: a click of the primary mouse button, a tap, or submit (Return, Space, pad A)
// while it is selected runs onClick, if it is interactable at that moment. A submit shows the
// pressed colour for one fade time.
#pragma once

#include "platform/loop/routine.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace qs {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 private:
  void Press();
  Routine FinishSubmit(float seconds);

  RoutineHandle submitFade_;
};

}  // namespace qs
