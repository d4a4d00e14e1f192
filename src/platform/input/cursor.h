// The system mouse cursor: visibility and how the window holds it. Kept by the current
// Runtime's InputSystem and applied to the window once there is one.
#pragma once

#include "platform/input/cursor_lock_mode.h"

namespace qs {

class Cursor {
 public:
  static void SetVisible(bool visible);
  static bool visible();
  static void SetLockState(CursorLockMode mode);
  static CursorLockMode lockState();
};

}  // namespace qs
