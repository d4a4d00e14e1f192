/*
 * Shows a motion's bound key and, once Listen has been called, lets Update take the next key event
 * as the new binding. Bind and the Escape path both end in ShowKey, which replaces the waiting
 * dots with the key actually bound. The revision number tells Update when bindings changed
 * elsewhere.
 */
#include "screens/key_binding_button.h"

#include "input/player_bindings.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/input/input_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/ui/text_label.h"
#include "ui/overlay_popup.h"

namespace qs {

void KeyBindingButton::Start() { ShowKey(); }

void KeyBindingButton::ShowKey() {
  TextLabel* label = keyLabel.get();
  if (!label) return;
  InputMapper::PlayerBindings* player = InputMapper::PlayerBindings::current();
  const InputMapper::InputBindings bindings = player ? player->bindings() : InputMapper::InputBindings::Defaults();
  // Remembers which state of the bindings is on show; -1 stands for the defaults shown without a
  // player.
  revision_ = player ? player->revision() : -1;
  label->text = Localization::ToUpper(KeyName(bindings.Crane(action).inputKey.keyCode));
}

void KeyBindingButton::Listen() {
  listening_ = true;
  listenFrame_ = Time::frameCount();
  if (TextLabel* label = keyLabel.get()) label->text = "...";
}

bool KeyBindingButton::Bind(KeyCode key) {
  InputMapper::PlayerBindings* player = InputMapper::PlayerBindings::current();
  if (!player) {
    Log::Warning("KeyBindingButton: this run has no player bindings; the key stays");
    ShowKey();
    return false;
  }
  const std::string refused = player->SetCraneKey(action, false, InputMapper::InputBindings::KeyOf(key));
  // Runs for a refusal too, so the old key's name returns before the error appears.
  ShowKey();
  if (!refused.empty()) {
    OverlayPopup::instance()->ShowError(refused);
    return false;
  }
  return true;
}

void KeyBindingButton::Update() {
  InputMapper::PlayerBindings* player = InputMapper::PlayerBindings::current();
  if (!listening_) {
    // Skipped while listening, so a change elsewhere doesn't overwrite the dots.
    if (player && player->revision() != revision_) ShowKey();
    return;
  }
  InputSystem* input = Runtime::Current().GetSystem<InputSystem>();
  // The key (or click) that started listening is not the new key.
  if (!input || Time::frameCount() == listenFrame_) return;
  for (const KeyboardEvent& e : input->keyboardEvents()) {
    if (e.kind != KeyboardEvent::Kind::Key || e.repeat) continue;
    // Cleared before binding: one event ends the wait, even if its key is refused.
    listening_ = false;
    if (e.key == KeyCode::Escape) {
      ShowKey();
    } else {
      Bind(e.key);
    }
    return;
  }
}

}  // namespace qs
