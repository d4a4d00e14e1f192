/*
 * Looks the event system up again on each call, so no cached pointer can go stale.
 */
#include "platform/ui/input_module.h"

#include "platform/ui/event_system.h"

namespace qs {

EventSystem* InputModule::eventSystem() const { return GetComponent<EventSystem>(); }

}  // namespace qs
