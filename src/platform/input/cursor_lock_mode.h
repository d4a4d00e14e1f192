// How the system mouse cursor is held by the window.
#pragma once

namespace qs {

enum class CursorLockMode {
  None = 0,      // free
  Locked = 1,    // held in the window and hidden; only relative movement is reported
  Confined = 2,  // kept inside the window
};

}  // namespace qs
