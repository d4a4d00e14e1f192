/*
 * Removes listeners from the current runtime's bus and delivers events to them, finding the chain
 * by the event's run-time type, so listeners of a base class do not hear a derived event.
 */
#include "core/event_bus.h"

#include <algorithm>
#include <utility>

#include "platform/loop/runtime.h"

namespace qs {

EventBus& EventBus::instance() { return Runtime::Current().Service<EventBus>(); }

void EventBus::Remove(const EventDelegateKey& key, std::type_index type) {
  auto found = delegateLookup.find(key);
  if (found == delegateLookup.end()) return;
  auto chain = delegates.find(type);
  if (chain != delegates.end()) {
    // The lookup and the chain share one pointer per listener, which is how the right entry is
    // found.
    std::erase(chain->second, found->second);
    if (chain->second.empty()) delegates.erase(chain);
  }
  delegateLookup.erase(found);
}

void EventBus::Raise(const GameEvent& e) {
  EventBus& bus = instance();
  if (bus.raiseObserver) bus.raiseObserver(e);
  auto chain = bus.delegates.find(std::type_index(typeid(e)));
  if (chain == bus.delegates.end()) return;
  // A copy: listeners that add or remove listeners change later raises, not this one.
  const Chain snapshot = chain->second;
  // The copied pointers keep a listener's wrapper alive even if it is removed during this loop; it
  // is still called.
  for (const auto& listener : snapshot) listener->invoke(e);
}

void EventBus::SetRaiseObserver(std::function<void(const GameEvent&)> observer) {
  instance().raiseObserver = std::move(observer);
}

}  // namespace qs
