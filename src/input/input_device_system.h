// InputDeviceSystem: runs the input-mapping layer every frame for one player. In this order:
// it picks the controller description that matches the pad in the player's slot (plugging a
// pad in or out switches at once; an unknown pad falls back to the first description, no pad
// keeps the last choice), turns the Start actuator into a pause request, then polls every bind
// of the description into the player's actuator values, records them when asked, and fires
// the actuators that read true to the player's handlers. A single or double press held down
// fires again only after 0.2 s of unscaled time (so also while paused); a hold always fires.
//
// Replay: with `replayFile` set, a recording written by InputDeviceComponent replaces live
// input from the start: 2 s of game time after the component starts, each sample sets its
// actuator and fires it in the frame its number gives (counted from that moment).
//
// Pause: the request is GameEvent_SetPause (status true), raised every frame on which Start
// reads true. It is what the trace shows, and the seam the UI's pause view listens to: the views
// sit in a layer above this one, so the request cannot show them itself.
#pragma once

#include <functional>
#include <string>

#include "input/input_device_component.h"
#include "input/persisted_input.h"
#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs::InputMapper {

class InputDeviceSystem : public Component {
 public:
  // Unscaled seconds within which the same single or double press does not fire again.
  static constexpr float REPEAT_GUARD = 0.2f;
  static constexpr float REPLAY_DELAY = 2.0f;  // game seconds before a replay's first frame

  // Scene data.
  ObjRef<InputDeviceComponent> idc;  // the player served (InputDeviceComponent::instance() if unset)
  std::string replayFile;            // a recording under the persistent data folder (or an absolute path); "" = live
  bool showMouseCursorDefault = true;
  std::function<void()> OnStartReplay;

  bool replaying = false;     // a replay was loaded: live input stays off, also after it ends
  float replayDeltaTime = 0;  // recorded frame time of the last replayed sample

  // Loads the replay (a missing or bad file is logged as "File not found: " + the name, and
  // live input goes on) and sets the system cursor.
  void Awake() override;
  void Start() override;
  void Update() override;

  // Where `replayFile` is read from.
  std::string ReplayPath() const;

 private:
  void SelectDevice();
  void RequestPause();
  void Read(InputKey& key, InputDevice device);
  float Contribution(InputKey& key, InputDevice device);
  void Dispatch(Actuator actuator, const InputKey& key);
  Routine Replay();

  PersistedInput replay_;
};

}  // namespace qs::InputMapper
