// Radio buttons: of the toggles in a group at most one is on. With allowSwitchOff unset one
// always is, once the group has started (the first registered one is turned on if none is).
#pragma once

#include <vector>

#include "platform/scene/component.h"

namespace qs {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // Turns every other toggle of the group off (each hears it, when sendCallback is set).
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  // Everything off, allowSwitchOff or not (a reset of the screen).
  void SetAllTogglesOff(bool sendCallback = true);
  // Turns the first toggle on when none is and the group wants one.
  void EnsureValidState();

  void Start() override;
  void OnEnable() override;

 private:
  std::vector<ObjRef<Toggle>> toggles_;
};

}  // namespace qs
