// InputHandler: the base of the components that receive the player's actuator events (the
// menu cursor, the wheel selector). A handler that makes itself interactive joins the
// listeners of the player's InputDeviceComponent and gets HandleActuator for every actuator
// that fires; leaving interactive mode takes it out again, and a destroyed handler drops out
// of the list by itself.
#pragma once

#include "data/input_key.h"
#include "platform/scene/component.h"

namespace qs::InputMapper {

class InputDeviceComponent;

class InputHandler : public Component {
 public:
  bool isInteractive() const { return isInteractive_; }

  // One actuator fired (dispatched by InputDeviceSystem). The base only warns: a handler
  // that registers is expected to act on what it hears.
  virtual void HandleActuator(Actuator actuator);

 protected:
  // The player's input device component (InputDeviceComponent::instance()).
  static InputDeviceComponent* idc();
  // Sets the flag and joins (true) or leaves (false) the player's listeners.
  void SetInteractive(bool interactive);
  // Makes `target` (or none) the UI event system's selection.
  void SetSelectedObject(SceneObject* target);
  // A pointer click on `target` through the UI event system, as if the player clicked it;
  // false when there is no event system or nothing on the target handles clicks.
  bool SimulateUIClick(SceneObject* target);

 private:
  bool isInteractive_ = false;
};

}  // namespace qs::InputMapper
