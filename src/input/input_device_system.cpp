/*
 * Feeds one player's actuator values from live devices or from a loaded recording. Awake decides
 * which source applies, Start launches the replay coroutine, and Update does the live polling.
 * Both sources end in SetRaw followed by Dispatch, so handlers are called the same way for either.
 * Live, a bind passes through Read (device state into the key), Contribution (the modifier's say)
 * and Dispatch (threshold and repeat guard). The values, the last dispatch and the recording
 * buffer are kept in the component behind `idc`, not here.
 */
#include "input/input_device_system.h"

#include <filesystem>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "platform/content/paths.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/input/cursor.h"
#include "platform/input/input.h"
#include "platform/loop/clock.h"

namespace qs::InputMapper {

std::string InputDeviceSystem::ReplayPath() const {
  if (std::filesystem::path(replayFile).is_absolute()) return replayFile;
  return Paths::Join(Device::PersistentDataPath(), replayFile);
}

void InputDeviceSystem::Awake() {
  if (!idc) idc = InputDeviceComponent::instance();
  if (!replayFile.empty()) {
    std::string why;
    if (std::optional<PersistedInput> loaded = PersistedInput::Load(ReplayPath(), &why)) {
      replay_ = std::move(*loaded);
      replaying = true;
    } else {
      Log::Error("File not found: " + replayFile + " (" + why + ")");
    }
  }
  Cursor::SetVisible(showMouseCursorDefault);
  Cursor::SetLockState(showMouseCursorDefault ? CursorLockMode::None : CursorLockMode::Locked);
}

void InputDeviceSystem::Start() {
  if (replaying) StartRoutine(Replay());
}

void InputDeviceSystem::Update() {
  if (!idc) return;
  idc->UsePlayerKeyboard();
  SelectDevice();
  // Read before the polling below, so this is the value left by the last poll or replay step: a
  // live press asks for the pause one frame after it is polled.
  if ((*idc)[Actuator::Start]) RequestPause();
  // Device choice and the pause request above still run during a replay; stopping here keeps live
  // polling from overwriting the replayed values.
  if (replaying || !idc->currentDevice) return;
  InputSO& device = *idc->currentDevice;
  for (Bind& bind : device.binds) {
    const float a = Contribution(bind.inputKey, device.inputDevice);
    const float b = Contribution(bind.altKey, device.inputDevice);
    // The main key wins whenever it is not exactly 0: main -0.3 with alternative 1 gives -0.3,
    // which stays under the threshold. Both are evaluated beforehand so that the alternative's
    // stored value is refreshed even when the main key decides.
    const float value = a != 0 ? a : b;
    // Stored at 0 too, or a released actuator would go on reading true.
    idc->SetRaw(bind.actuator, value);
    if (idc->recordInput) {
      InputLog sample;
      sample.actuator = bind.actuator;
      sample.boundKey = &bind.inputKey;
      sample.value = value;
      sample.frame = static_cast<int>(Time::frameCount());
      sample.deltaTime = Time::deltaTime();
      idc->persistedInput.persistedInputList.push_back(sample);
    }
    Dispatch(bind.actuator, bind.inputKey);
  }
}

void InputDeviceSystem::SelectDevice() {
  InputDeviceComponent& player = *idc;
  const std::vector<std::string> names = Input::GetJoystickNames();
  InputSO* before = player.currentDevice;
  if (player.playerIndex >= 0 && static_cast<size_t>(player.playerIndex) < names.size()) {
    const std::string& name = names[static_cast<size_t>(player.playerIndex)];
    // Cleared first so that a pad no description names reaches the fallback below. With the slot
    // outside the list this block is skipped and the earlier choice survives.
    player.currentDevice = nullptr;
    for (InputSO* d : player.supportedDevices) {
      if (d && d->ControllerName == name) {
        player.currentDevice = d;
        break;
      }
    }
  }
  if (!player.currentDevice && !player.supportedDevices.empty()) player.currentDevice = player.supportedDevices.front();
  // This runs every frame, so the comparison with `before` limits the log to actual changes.
  if (player.currentDevice != before && player.currentDevice) {
    Log::Info("Player " + std::to_string(player.playerIndex) + " controls: " + player.currentDevice->ControllerName);
  }
}

void InputDeviceSystem::RequestPause() {
  // The views sit above this layer: the one that shows the pause view listens to the event.
  EventBus::Raise(GameEvent_SetPause(true));
}

void InputDeviceSystem::Read(InputKey& key, InputDevice device) {
  if (key.type == InputType::None) return;
  if (device != InputDevice::Keyboard && device != InputDevice::JoyPad) {
    Log::Error("Unhandled input device: " + std::to_string(static_cast<int>(device)));
    return;
  }
  switch (key.type) {
    case InputType::KeyCode: key.SetValue(Input::GetKey(key.keyCode) ? 1.0f : 0.0f); break;
    case InputType::Button:
      if (device == InputDevice::JoyPad) {
        // A name PadButtonKey does not know yields no key and reads as 0, not as an error.
        const std::optional<KeyCode> button = PadButtonKey(key.axisOrButton);
        key.SetValue(button && Input::GetKey(*button) ? 1.0f : 0.0f);
      } else {
        key.SetValue(Input::GetKeyDown(key.axisOrButton) ? 1.0f : 0.0f);
      }
      break;
    case InputType::Axis: key.SetValue(Input::GetAxis(key.axisOrButton)); break;
    case InputType::None: return;
  }
  // Negates what was just stored: an axis at 0.7 becomes -0.7, a pressed key -1, which is still
  // beyond the threshold and fires.
  if (key.invertValue) key.SetValue(-key.value());
}

// Refreshes the key, then lets its modifier decide what counts. Hold flattens the result to 1 or
// 0, losing sign and size; Double passes the value only while isConsecutiveDown() is true; Single
// passes it as it is.
float InputDeviceSystem::Contribution(InputKey& key, InputDevice device) {
  Read(key, device);
  switch (key.modifier) {
    case InputModifier::Hold: return key.isHold() ? 1.0f : 0.0f;
    case InputModifier::Double:
      if (key.value() == 0) return 0.0f;
      return key.isConsecutiveDown() ? key.value() : 0.0f;
    case InputModifier::Single: break;
  }
  return key.value();
}

void InputDeviceSystem::Dispatch(Actuator actuator, const InputKey& key) {
  InputDeviceComponent& player = *idc;
  if (!player[actuator]) return;
  const float now = Time::unscaledTime();
  const bool guarded = key.modifier == InputModifier::Single || key.modifier == InputModifier::Double;
  // A millisecond of slack: 0.2 s is a whole number of frames at common rates, and without it
  // float rounding, which differs with the time since start, would decide, so a replay could
  // fire a frame earlier than the run it replays.
  constexpr float kSlack = 1e-3f;
  // A blocked press leaves the stamp alone, so a held one repeats: at 60 frames a second the 12th
  // frame after a dispatch (0.2 s) is blocked and the 13th (0.217 s) fires. Only the last actuator
  // is remembered, so A, B, A in quick succession all fire.
  if (guarded && actuator == player.lastActuator && now - player.lastActuatorStamp <= REPEAT_GUARD + kSlack) return;
  player.lastActuator = actuator;
  player.lastActuatorStamp = now;
  player.TriggerActuator(actuator);
}

Routine InputDeviceSystem::Replay() {
  size_t index = 0;
  int frame = 0;
  if (OnStartReplay) OnStartReplay();
  Log::Info("Starting replay in 2 seconds...");
  co_await WaitSeconds(REPLAY_DELAY);
  Log::Info("Go!");
  // The reference stays valid across the waits because replay_ is a member that nothing changes
  // after Awake.
  const std::vector<InputLog>& samples = replay_.persistedInputList;
  while (true) {
    if (index >= samples.size()) {
      Log::Info("Replay Finished");
      co_return;
    }
    // Takes every sample due by this pass: with frames 0, 0, 2 the first pass plays two, the
    // second none, the third one.
    while (index < samples.size() && samples[index].frame <= frame) {
      const InputLog& s = samples[index];
      if (idc) {
        idc->SetRaw(s.actuator, s.value);
        replayDeltaTime = s.deltaTime;
        Dispatch(s.actuator, s.inputKey);
      }
      // Advances even when the player is gone, so the replay still reaches its end.
      ++index;
    }
    ++frame;
    co_await NextFrame{};
  }
}

}  // namespace qs::InputMapper
