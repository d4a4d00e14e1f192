/*
 * Keeps the player's key bindings in step with the file, the input system and whoever holds
 * copies. LoadFile produces the bindings that the constructor then takes. An accepted change runs
 * through Changed, which raises the revision, pushes the crane keys to the axes and saves. Menu
 * keys are not pushed: holders compare revision() and fetch them again.
 */
#include "input/player_bindings.h"

#include "platform/content/paths.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"

namespace qs::InputMapper {
namespace {

// A bindings file is a few kilobytes; anything past this is not one.
constexpr size_t kMaxFileBytes = 1u << 20;

// The main key comes before the alternative; binds of another type are left out, so the list may
// be empty.
std::vector<KeyCode> KeysOf(const CraneBind& c) {
  std::vector<KeyCode> keys;
  for (const InputKey* k : {&c.inputKey, &c.altKey}) {
    if (k->type == InputType::KeyCode) keys.push_back(k->keyCode);
  }
  return keys;
}

}  // namespace

std::string PlayerBindings::path() { return Paths::Join(Device::PersistentDataPath(), FILE_NAME); }

PlayerBindings* PlayerBindings::current() {
  return Runtime::HasCurrent() ? Runtime::Current().GetSystem<PlayerBindings>() : nullptr;
}

PlayerBindings::PlayerBindings(InputBindings bindings, const InputSO* keyboard)
    : bindings_(std::move(bindings)), keyboard_(keyboard) {
  // Without a runtime or an input system at this point, the axes keep their keys until ApplyTo is
  // called or a binding changes.
  if (Runtime::HasCurrent()) {
    if (InputSystem* input = Runtime::Current().GetSystem<InputSystem>()) ApplyTo(*input);
  }
}

InputBindings PlayerBindings::LoadFile(const InputSO* keyboard) {
  const std::string file = path();
  // A missing file is the normal case before anything was saved, so it is neither logged nor set
  // aside.
  if (!Files::Exists(file)) return InputBindings::Defaults();
  std::optional<std::string> text = Files::ReadAllText(file, kMaxFileBytes);
  // This reason stands when the read gives no text, as FromText is then not called.
  std::string why = "the file cannot be read";
  std::optional<InputBindings> read = text ? InputBindings::FromText(*text, keyboard, &why) : std::nullopt;
  if (read) {
    Log::Info("Key bindings read from " + file);
    return *read;
  }
  // Kept, not overwritten by the next save: the player may want what was in it.
  const std::string kept = Files::KeepAside(file);
  Log::Error("The key bindings " + file + " do not read (" + why + ")" +
             (kept.empty() ? "; they could not be moved aside" : "; they are kept as " + kept) +
             " and the default keys apply.");
  return InputBindings::Defaults();
}

void PlayerBindings::ApplyTo(InputSystem& input) const {
  // Order matters within each pair: Left and Lower fill the first place, Right and Raise the
  // second.
  input.SetAxisKeys(InputAxis::Horizontal,
                    {KeysOf(bindings_.Crane(CraneAction::Left)), KeysOf(bindings_.Crane(CraneAction::Right))});
  input.SetAxisKeys(InputAxis::Vertical,
                    {KeysOf(bindings_.Crane(CraneAction::Lower)), KeysOf(bindings_.Crane(CraneAction::Raise))});
}

std::string PlayerBindings::SetCraneKey(CraneAction action, bool alt, const InputKey& key) {
  std::string why = bindings_.SetCraneKey(action, alt, key, keyboard_);
  // An empty reason means accepted; a refusal raises no revision and writes no file.
  if (why.empty()) Changed();
  return why;
}

std::string PlayerBindings::SetMenuKey(Actuator actuator, bool alt, const InputKey& key) {
  std::string why = bindings_.SetMenuKey(actuator, alt, key, keyboard_);
  if (why.empty()) Changed();
  return why;
}

void PlayerBindings::Changed() {
  // Raised whether or not the save below succeeds, since the change holds in memory either way.
  ++revision_;
  if (Runtime::HasCurrent()) {
    if (InputSystem* input = Runtime::Current().GetSystem<InputSystem>()) ApplyTo(*input);
  }
  Save();
}

bool PlayerBindings::Save() const {
  const std::string file = path();
  if (!Files::WriteAllText(file, bindings_.ToText())) {
    Log::Error("The key bindings were not saved to " + file + "; the previous file is unchanged.");
    return false;
  }
  return true;
}

}  // namespace qs::InputMapper
