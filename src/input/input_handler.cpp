/*
 * Ties handlers to the current InputDeviceComponent's listeners and passes selections and clicks
 * to the UI event system, looking both up on each call so that nothing stale is kept.
 */
#include "input/input_handler.h"

#include "input/input_device_component.h"
#include "platform/device/log.h"
#include "platform/ui/event_system.h"

namespace qs::InputMapper {

void InputHandler::HandleActuator(Actuator) { Log::Warning("Handle actuators here"); }

InputDeviceComponent* InputHandler::idc() { return InputDeviceComponent::instance(); }

void InputHandler::SetInteractive(bool interactive) {
  // Set before the lookup, so without a component the flag can be true while the handler hears
  // nothing.
  isInteractive_ = interactive;
  InputDeviceComponent* device = idc();
  if (!device) return;
  if (interactive) {
    device->AddListener(this);
  } else {
    device->RemoveListener(this);
  }
}

void InputHandler::SetSelectedObject(SceneObject* target) {
  if (EventSystem* events = EventSystem::current()) events->SetSelectedObject(target);
}

bool InputHandler::SimulateUIClick(SceneObject* target) {
  EventSystem* events = EventSystem::current();
  return events && target && events->SimulateClick(target);
}

}  // namespace qs::InputMapper
