// The base of the event system's input modules: the part that turns a kind of input into UI
// events. The event system runs one module at a time, the first on its object that asks to
// be active; the standard one (StandardInputModule) serves the pointer, touches, keys and pads.
#pragma once

#include "platform/scene/component.h"

namespace qs {

class EventSystem;

class InputModule : public Component {
 public:
  // The event system on the same object (null without one).
  EventSystem* eventSystem() const;

  virtual void UpdateModule() {}  // every frame, active or not
  virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}
  virtual void Process() = 0;  // the active module, once a frame
  virtual bool IsPointerOverObject(int /*pointerId*/) const { return false; }
};

}  // namespace qs
