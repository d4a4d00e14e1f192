// The player's side of the input-mapping layer in the game scene: the controller descriptions
// (keyboard first, then the pads by the names SDL gives them), the actuator values and
// recording, and the system that polls them, asks for pause on Start and replays a recording.
#include <string>
#include <vector>

#include "content/game_scene.h"
#include "core/event_bus.h"
#include "core/game_events.h"
#include "input/input_device_component.h"
#include "input/input_device_system.h"
#include "input/input_run_options.h"
#include "platform/content/resources.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"

namespace qs::game_scene {

const std::vector<std::string>& InputDescriptionNames() {
  static const std::vector<std::string> names = {"Input/Keyboard", "Input/GenericPad",  "Input/Xbox360",
                                                 "Input/XboxOne",  "Input/XboxSeriesX", "Input/PS4",
                                                 "Input/PS5",      "Input/SwitchPro"};
  return names;
}

void BuildInput() {
  using namespace InputMapper;
  SceneObject& o = NewObject("PlayerInput");
  auto& player = o.AddComponent<InputDeviceComponent>();
  player.playerIndex = 0;
  for (const std::string& name : InputDescriptionNames()) {
    if (InputSO* d = Resources::Load<InputSO>(name)) player.supportedDevices.push_back(d);
  }
  auto& system = o.AddComponent<InputDeviceSystem>();
  system.idc = &player;
  system.showMouseCursorDefault = true;  // the crane is also driven by swipes of the pointer
  // The trace shows when a replay takes over.
  system.OnStartReplay = [] { EventBus::Raise(GameEvent_StartReplay()); };
  if (const InputRunOptions* run = InputRunOptions::current()) {
    player.recordInput = run->recordActuators;
    system.replayFile = run->replayFile;
  }
}

}  // namespace qs::game_scene
