// InputDeviceComponent: one player's side of the input-mapping layer. It holds the player's
// controller descriptions and the one in use, the current value of every actuator, the
// handlers that hear actuator events, and the actuator recording, written to
// "P<player>Input_<time>.json" in the persistent data folder when the component is destroyed
// (a scene change, the end of the program) if it holds any sample. InputDeviceSystem polls the
// devices and writes the values and samples kept here.
//
//   if ((*InputDeviceComponent::instance())[Actuator::Use]) ...   // beyond +-0.5 this frame
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/input_key.h"
#include "data/input_so.h"
#include "input/persisted_input.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs::InputMapper {

class InputHandler;

class InputDeviceComponent : public Component {
 public:
  // Scene data.
  int playerIndex = 0;                     // the joystick slot of this player; also in the recording's name
  bool recordInput = false;                // record every bind's value every frame
  std::vector<InputSO*> supportedDevices;  // the first is the default
  InputSO* currentDevice = nullptr;        // the first supported one when none is set

  PersistedInput persistedInput;                  // the recording buffer
  Actuator lastActuator = Actuator::ForwardAxis;  // last actuator dispatched
  float lastActuatorStamp = -1e30f;               // when, in unscaled seconds

  // The component of the loaded scene (cached by the current runtime); none, after logging
  // "Create idc", when the scene has none.
  static InputDeviceComponent* instance();

  // The actuator reads true: its value is beyond +-0.5 (0.5 itself is not).
  bool operator[](Actuator actuator) const;
  float raw(Actuator actuator) const;
  void SetRaw(Actuator actuator, float value);

  // Adds a handler unless it is there already / takes it out.
  void AddListener(InputHandler* handler);
  void RemoveListener(InputHandler* handler);
  // HandleActuator on every listener, over the list as it was when the call began: handlers
  // joining or leaving meanwhile change the next dispatch, not this one.
  void TriggerActuator(Actuator actuator);
  size_t listenerCount() const { return listeners_.size(); }

  // Where the recording was written, once it has been (tests).
  const std::string& savedRecording() const { return savedRecording_; }

  // Picks the default description, and puts the player's own menu keys (PlayerBindings) in
  // place of the keyboard description's.
  void Awake() override;
  void OnDestroy() override;
  // Takes up the player's menu keys again after they changed (InputDeviceSystem asks each frame).
  void UsePlayerKeyboard();

 private:
  void WriteRecording();

  std::array<float, kActuatorCount> actions_{};
  std::vector<ObjRef<InputHandler>> listeners_;
  std::vector<ObjRef<InputHandler>> spareSnapshot_;  // TriggerActuator's buffer, kept between frames
  // The keyboard description with the player's keys, rebuilt when they change; earlier copies
  // stay alive, as recorded samples point at their keys. The shipped one is shared, never changed.
  std::vector<std::unique_ptr<InputSO>> playerKeyboards_;
  const InputSO* shippedKeyboard_ = nullptr;
  int bindingsRevision_ = -1;
  std::string savedRecording_;
};

}  // namespace qs::InputMapper
