/*
 * Keeps the lists and the sequence counter together in one service of the runtime that is current
 * at the time of each call.
 */
#include "platform/ui/ui_registry.h"

namespace qs {
namespace {

// The runtime's live UI parts.
struct Lists {
  UiRegistry::List<EventSystem> eventSystems;
  UiRegistry::List<GraphicRaycaster> raycasters;
  UiRegistry::List<Selectable> selectables;
  uint64_t sequence = 0;
};

Lists& Get() { return Runtime::Current().Service<Lists>(); }

}  // namespace

UiRegistry::List<EventSystem>& UiRegistry::eventSystems() { return Get().eventSystems; }
UiRegistry::List<GraphicRaycaster>& UiRegistry::raycasters() { return Get().raycasters; }
UiRegistry::List<Selectable>& UiRegistry::selectables() { return Get().selectables; }
// Raised before it is returned, so counting from the initial 0 the first number is 1.
uint64_t UiRegistry::NextSequence() { return ++Get().sequence; }

}  // namespace qs
