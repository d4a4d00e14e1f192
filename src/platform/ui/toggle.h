// An on/off control: a primary click, a tap or submit flips it and onValueChanged hears the
// new value. Its mark graphic fades in when on and out when off. In a ToggleGroup turning one
// on turns the others off; a group that does not allow all off refuses to turn its last one
// off (no callback then, as nothing changed).
#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace qs {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None, Fade };

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  ObjRef<Graphic> graphic;  // the mark shown while on
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  // For loading saved values into the screen: the look follows, nobody is told.
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool sendCallback);
  void Flip();
  void PlayEffect(bool instant);

  bool isOn_ = false;
  ObjRef<ToggleGroup> group_;
};

}  // namespace qs
