// Development shortcuts: S sends the ship out as full, B angers the captain, L makes the dock
// workers cheer. They clash with play (S is also "down" on WASD), so they are off unless the
// run turns them on: `--dev-keys` adds this switch to the runtime, and a fresh runtime (every
// test's) starts without it.
//
//   if (DevKeys::Pressed(KeyCode::S)) SendOutAsFull();
#pragma once

#include "platform/input/key_code.h"
#include "platform/loop/runtime.h"

namespace qs {

class DevKeys : public System {
 public:
  // The current runtime has the shortcuts on.
  static bool enabled();
  // The shortcuts are on and `key` went down this frame.
  static bool Pressed(KeyCode key);
};

}  // namespace qs
