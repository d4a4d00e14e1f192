// AnimatedButton: every button of the menus. A selectable control (keys and pads move to it,
// the pointer hovers, presses and clicks it with any of its buttons) whose look is drawn by the
// ButtonAnimation on the same object rather than by the control's colour transitions. The
// look's Click fires the click, which runs OnClick if the control is interactable then.
//
// Inside a view the button reacts to the pointer only while the view is ready; hovered too
// early, it becomes the view's remembered selection instead. When a menu cursor exists, the
// cursor (not the button) moves the look to Select and Idle as the selection moves. Submit
// (Return, Space, pad A on the selected button) is a click too, as the cursor's Use is.
//
//   auto& play = o.AddComponent<AnimatedButton>();
//   o.AddComponent<BubbleButtonAnimation>();
//   play.OnClick.AddListener([] { SceneLoader::instance()->Load("Game"); });
#pragma once

#include "platform/scene/object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"
#include "ui/button_animation.h"

namespace qs {

class StateView;

class AnimatedButton : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  AnimatedButton();

  UiEvent<> OnClick;
  ObjRef<ButtonAnimation> buttonAnimation;  // the look on the same object, found at creation
  ObjRef<StateView> stateView;              // the nearest view above, found at creation

  // No view, or its view is ready.
  bool isStateViewReady() const;
  // The look's state (Idle without a look).
  ButtonAnimationState animationState() const;
  // Neither Disabled nor in the middle of a Click.
  bool isClickable() const;
  // The look to Idle (true) or Disabled (false); the interactable flag is not touched. (This
  // hides Component::SetEnabled: switch the component itself through Component::SetEnabled.)
  void SetEnabled(bool active);
  // Runs OnClick if the control is interactable (the look calls it, and screens that run a
  // button's action on the player's behalf).
  void DoClick();

  // Makes it the selection; the look follows at once unless a menu cursor does it next frame.
  void Select() override;
  // Gives the selection up if it has it.
  void Deselect();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  // Without a menu cursor nothing else follows the selection: the look does it here.
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Awake() override;

 private:
  void Look(ButtonAnimationState s);
  void ClickFromPlayer();
};

}  // namespace qs
