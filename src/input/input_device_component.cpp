/*
 * Holds one player's input devices and actuator values, and passes triggered actuators to the
 * listening handlers. Awake settles the current device, then puts a keyboard description carrying
 * the player's menu binds in the shipped one's place; later calls to UsePlayerKeyboard rebuild it
 * only when the bindings' revision has changed. OnDestroy writes the recorded input, if there is
 * any, to the persistent data folder.
 */
#include "input/input_device_component.h"

#include <algorithm>

#include "input/input_handler.h"
#include "input/player_bindings.h"
#include "platform/content/paths.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"

namespace qs::InputMapper {
namespace {

// The runtime's component found by instance().
struct Found {
  ObjRef<InputDeviceComponent> instance;
};

ObjRef<InputDeviceComponent>& Cached() { return Runtime::Current().Service<Found>().instance; }

}  // namespace

InputDeviceComponent* InputDeviceComponent::instance() {
  ObjRef<InputDeviceComponent>& cached = Cached();
  // Searches again whenever the reference is empty. Nothing is created here, so callers get null
  // when the search finds no component.
  if (!cached) cached = FindObjectOfType<InputDeviceComponent>();
  if (!cached) Log::Info("Create idc");
  return cached.get();
}

bool InputDeviceComponent::operator[](Actuator actuator) const {
  // Both directions of an axis count as on, and the limits are exclusive: -0.7 is on, 0.5 is not.
  const float v = raw(actuator);
  return v > 0.5f || v < -0.5f;
}

float InputDeviceComponent::raw(Actuator actuator) const {
  const int i = static_cast<int>(actuator);
  return IsActuator(i) ? actions_[static_cast<size_t>(i)] : 0.0f;
}

void InputDeviceComponent::SetRaw(Actuator actuator, float value) {
  const int i = static_cast<int>(actuator);
  if (IsActuator(i)) actions_[static_cast<size_t>(i)] = value;
}

void InputDeviceComponent::AddListener(InputHandler* handler) {
  if (!handler) return;
  auto same = [handler](const ObjRef<InputHandler>& l) { return l.get() == handler; };
  if (std::none_of(listeners_.begin(), listeners_.end(), same)) listeners_.emplace_back(handler);
}

void InputDeviceComponent::RemoveListener(InputHandler* handler) {
  // Also drops the entries whose handler has been destroyed in the meantime.
  std::erase_if(listeners_, [handler](const ObjRef<InputHandler>& l) { return !l || l.get() == handler; });
}

void InputDeviceComponent::TriggerActuator(Actuator actuator) {
  // The listeners as they stand, in a kept buffer (a dispatch from inside a handler makes its own).
  std::vector<ObjRef<InputHandler>> snapshot = std::move(spareSnapshot_);
  // Handlers may add or remove listeners while the loop runs. One added now first hears the next
  // trigger; one removed but still alive is still called this time.
  snapshot.assign(listeners_.begin(), listeners_.end());
  for (const ObjRef<InputHandler>& listener : snapshot) {
    // A handler destroyed by an earlier one in this dispatch is skipped.
    if (InputHandler* h = listener.get()) h->HandleActuator(actuator);
  }
  snapshot.clear();
  spareSnapshot_ = std::move(snapshot);
}

void InputDeviceComponent::Awake() {
  if (!currentDevice && !supportedDevices.empty()) currentDevice = supportedDevices.front();
  UsePlayerKeyboard();
}

void InputDeviceComponent::UsePlayerKeyboard() {
  const PlayerBindings* bindings = PlayerBindings::current();
  if (!bindings || bindings->revision() == bindingsRevision_) return;
  bindingsRevision_ = bindings->revision();
  // The description built last time marks the slot to replace; on the first build the first
  // keyboard in the list is taken.
  const InputSO* previous = playerKeyboards_.empty() ? nullptr : playerKeyboards_.back().get();
  for (InputSO*& device : supportedDevices) {
    if (!device || device->inputDevice != InputDevice::Keyboard) continue;
    if (previous && device != previous) continue;
    if (!previous) shippedKeyboard_ = device;
    // Built from the shipped description, not the previous copy, so a menu bind the player has
    // dropped falls back to its shipped keys. Appending keeps earlier descriptions alive for
    // pointers still held to them.
    playerKeyboards_.push_back(std::make_unique<InputSO>(bindings->KeyboardDescription(*shippedKeyboard_)));
    // Compared before the slot is overwritten, since device refers to the slot itself.
    if (currentDevice == device) currentDevice = playerKeyboards_.back().get();
    device = playerKeyboards_.back().get();
    return;  // one keyboard per player
  }
}

void InputDeviceComponent::OnDestroy() {
  if (Cached().get() == this) Cached().reset();
  if (!persistedInput.persistedInputList.empty()) WriteRecording();
}

void InputDeviceComponent::WriteRecording() {
  const std::string folder = Device::PersistentDataPath();
  const std::string name = PersistedInput::FileName(playerIndex, Time::LocalNow());
  std::string path = Paths::Join(folder, name);
  // Two recordings within one second (a quick scene change) must not replace each other.
  const std::string stem = path.substr(0, path.size() - 5);
  // The stem lacks the last five characters, the length of ".json": if a.json is taken, a_2.json
  // is tried, then a_3.json.
  for (int n = 2; Files::Exists(path); ++n) path = stem + "_" + std::to_string(n) + ".json";
  if (!Files::WriteAllText(path, persistedInput.ToFileText())) {
    Log::Error("The input recording of player " + std::to_string(playerIndex) + " was not saved to " + path);
    return;
  }
  savedRecording_ = path;
  Log::Info("Input saved to: " + path);
}

}  // namespace qs::InputMapper
