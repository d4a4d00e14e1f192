// The base of the UI's controls (buttons, toggles, drop-downs, text fields): whether it takes
// input, the look of each selection state as a colour faded on its target graphic, and the
// neighbours that keys and pads move the selection to.
//
// States: Disabled (not interactable, by its own flag or a fade group above), Pressed (the
// primary pointer or a finger is down on it), Selected (the event system's selection),
// Highlighted (the pointer is over it), Normal. Colour fades run on the unscaled clock.
//
// Navigation: Automatic (and Horizontal / Vertical for one axis) picks the interactable
// control whose centre lies best in the direction asked, among the controls of the same root
// canvas; Explicit uses the four neighbours set by hand; None is never selected by keys nor
// by a press. Tab order is hierarchy order.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/color.h"
#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace qs {

class Graphic;
class Selectable;
class UiRect;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;  // applied to every colour (a value above 1 brightens)
  float fadeDuration = 0.1f;  // seconds
};

struct Navigation {
  enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
  Mode mode = Mode::Automatic;
  bool wrapAround = false;  // Horizontal / Vertical / Automatic: past the last, to the first
  ObjRef<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

enum class SelectableTransition { None, ColorTint };

class Selectable : public Component,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  Navigation navigation;
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;
  ObjRef<Graphic> targetGraphic;  // default: the graphic on the same object

  bool interactable() const { return interactable_; }
  // Turning it off also takes the selection away from it.
  void SetInteractable(bool on);
  // Its own flag and every fade group above allow input.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return hasSelection_; }

  // Makes it the event system's selection.
  virtual void Select();

  // The neighbour in a world direction, by the navigation mode; null when there is none.
  Selectable* FindSelectable(glm::vec3 direction) const;
  virtual Selectable* FindSelectableOnLeft() const;
  virtual Selectable* FindSelectableOnRight() const;
  virtual Selectable* FindSelectableOnUp() const;
  virtual Selectable* FindSelectableOnDown() const;
  // The next (or previous) control in hierarchy order after `from`'s, wrapping around, among
  // the interactable ones of its root canvas (of all canvases when from is none).
  static Selectable* FindInTabOrder(SceneObject* from, bool forward);
  // Every enabled control of the current scene, in enabling order.
  static std::vector<Selectable*> AllSelectables();

  void OnMove(AxisEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // Shows a state: the colour of the state faded on the target graphic.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Shows the current state if it differs from the one shown (always when instant).
  void EvaluateAndTransition(bool instant = false);
  // Shows a state now, whatever the current one (a submit's brief press).
  void ShowState(SelectionState state, bool instant);
  UiRect* rectTransform() const;

 private:
  void Navigate(AxisEventData& e, Selectable* target);
  // The neighbour one way, by the navigation mode (the explicit one, or the nearest there).
  Selectable* FindAlong(glm::vec3 localDirection, bool horizontal, const ObjRef<Selectable>& explicitTarget) const;

  bool interactable_ = true;
  bool groupsAllow_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool hasSelection_ = false;
  bool shown_ = false;
  SelectionState shownState_ = SelectionState::Normal;
};

}  // namespace qs
