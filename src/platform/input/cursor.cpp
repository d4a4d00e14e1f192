/*
 * Passes cursor requests to the current InputSystem and keeps no state of its own. Without a
 * system, setters do nothing and getters report a visible, free cursor.
 */
#include "platform/input/cursor.h"

#include "platform/input/input_system.h"

namespace qs {

void Cursor::SetVisible(bool visible) {
  if (InputSystem* s = InputSystem::Find()) s->SetCursorVisible(visible);
}

bool Cursor::visible() {
  InputSystem* s = InputSystem::Find();
  return s ? s->cursorVisible() : true;
}

void Cursor::SetLockState(CursorLockMode mode) {
  if (InputSystem* s = InputSystem::Find()) s->SetCursorLockState(mode);
}

CursorLockMode Cursor::lockState() {
  InputSystem* s = InputSystem::Find();
  return s ? s->cursorLockState() : CursorLockMode::None;
}

}  // namespace qs
