// PlayerBindings: the run's InputBindings (see input_bindings.h), owned by the Runtime as one
// of its systems. It loads the player's "bindings.json" from the persistent data folder (a
// file that does not read, or whose bindings clash, is kept aside as
// "bindings.json.corrupt-<UTC time>" and the defaults apply), gives the crane keys to the
// input system's "Horizontal" and "Vertical" axes, and saves what the player changes. A
// runtime without it (every test's) plays with the defaults.
#pragma once

#include <string>

#include "input/input_bindings.h"
#include "platform/loop/runtime.h"

namespace qs {
class InputSystem;
}

namespace qs::InputMapper {

class PlayerBindings : public System {
 public:
  static constexpr const char* FILE_NAME = "bindings.json";
  // <persistent data folder>/bindings.json
  static std::string path();
  // The current runtime's, or null.
  static PlayerBindings* current();

  // `keyboard` is the shipped keyboard description the menu binds are judged against (may be
  // null); it must outlive this.
  PlayerBindings(InputBindings bindings, const InputSO* keyboard);
  // The player's file, or the defaults (a bad file is logged and kept aside).
  static InputBindings LoadFile(const InputSO* keyboard);

  const InputBindings& bindings() const { return bindings_; }
  // Grows with every change, so holders of copies know to take them again.
  int revision() const { return revision_; }
  InputSO KeyboardDescription(const InputSO& shipped) const { return bindings_.KeyboardDescription(shipped); }

  // The crane keys onto the axes (done at construction when the runtime has an input system).
  void ApplyTo(InputSystem& input) const;

  // Change one key, apply it and save the file; "" when done, else why it was refused (the
  // bindings unchanged). A save that fails is logged; the change holds for this run.
  std::string SetCraneKey(CraneAction action, bool alt, const InputKey& key);
  std::string SetMenuKey(Actuator actuator, bool alt, const InputKey& key);
  bool Save() const;

 private:
  void Changed();

  InputBindings bindings_;
  const InputSO* keyboard_;
  int revision_ = 0;
};

}  // namespace qs::InputMapper
