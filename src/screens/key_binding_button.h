// KeyBindingButton: one of the crane's keys on the profile screen. It shows the key bound to
// its motion; clicked, it waits for the next key (Escape gives up) and binds it, or shows why
// the key was refused (a key that already has another use).
#pragma once

#include "input/input_bindings.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class TextLabel;

class KeyBindingButton : public Component {
 public:
  InputMapper::CraneAction action = InputMapper::CraneAction::Left;
  ObjRef<TextLabel> keyLabel;  // the key's name

  // Bound to the button: the next key pressed becomes the motion's key.
  void Listen();
  bool listening() const { return listening_; }
  // Binds `key` now (what Listen does with the key it hears); false when refused.
  bool Bind(KeyCode key);
  void ShowKey();

  void Start() override;
  void Update() override;

 private:
  bool listening_ = false;
  int revision_ = -1;
  uint64_t listenFrame_ = 0;
};

}  // namespace qs
