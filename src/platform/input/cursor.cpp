#include "platform/input/cursor.h"

#include "platform/device/log.h"
#include "platform/input/input_system.h"

namespace qs {
namespace {

InputSystem* CurrentInput() {
  InputSystem* s = Runtime::HasCurrent() ? Runtime::Current().GetSystem<InputSystem>() : nullptr;
  static bool warned = false;
  if (!s && !warned) {
    warned = true;
    Log::Warning("Cursor is set but the runtime has no InputSystem: ignored");
  }
  return s;
}

}  // namespace

void Cursor::SetVisible(bool visible) {
  if (InputSystem* s = CurrentInput()) s->SetCursorVisible(visible);
}

bool Cursor::visible() {
  InputSystem* s = CurrentInput();
  return s ? s->cursorVisible() : true;
}

void Cursor::SetLockState(CursorLockMode mode) {
  if (InputSystem* s = CurrentInput()) s->SetCursorLockState(mode);
}

CursorLockMode Cursor::lockState() {
  InputSystem* s = CurrentInput();
  return s ? s->cursorLockState() : CursorLockMode::None;
}

}  // namespace qs
