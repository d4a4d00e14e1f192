#include "core/dev_keys.h"

#include "platform/input/input.h"

namespace qs {

bool DevKeys::enabled() { return Runtime::HasCurrent() && Runtime::Current().GetSystem<DevKeys>() != nullptr; }

// The key first: it is down on few frames, and finding the switch walks the runtime's systems.
bool DevKeys::Pressed(KeyCode key) { return Input::GetKeyDown(key) && enabled(); }

}  // namespace qs
