// ScopedListener: one event-bus subscription as an object. It listens from the moment it is
// made and stops when it is destroyed (or Reset), so a subscription ends with whatever owns
// it. A component subscribes for as long as it is enabled with ListenWhileEnabled in OnEnable:
//
//   void Ship::OnEnable() {
//     ListenWhileEnabled(this, &Ship::HandleGameInitialized, &Ship::HandleActionOnShip);
//   }
//
// It is added and removed the bus's usual way: a raise under way goes on over the listeners it
// started with, and the same object-and-method listener is registered once (a second
// ScopedListener of it owns nothing and removes nothing).
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <typeindex>

#include "core/event_bus.h"
#include "platform/scene/component.h"

namespace qs {

class ScopedListener {
 public:
  ScopedListener() = default;
  // Listens on the current runtime's bus with `method` of `object`.
  template <class Obj, class Owner, class T>
  requires std::derived_from<Obj, Owner> ScopedListener(Obj* object, void (Owner::*method)(const T&))
      : ScopedListener(EventDelegate<T>(object, method)) {}
  template <class T>
  explicit ScopedListener(const EventDelegate<T>& del) {
    EventBus& bus = EventBus::instance();
    if (!bus.Add(del)) return;
    bus_ = &bus;
    alive_ = bus.alive_;
    key_ = del.key();
  }
  ScopedListener(ScopedListener&& other) noexcept { *this = std::move(other); }
  ScopedListener& operator=(ScopedListener&& other) noexcept;
  ScopedListener(const ScopedListener&) = delete;
  ScopedListener& operator=(const ScopedListener&) = delete;
  ~ScopedListener() { Reset(); }

  // Stops listening now (nothing when it does not listen, or its bus is gone).
  void Reset();
  bool listening() const { return key_.has_value() && !alive_.expired(); }

 private:
  EventBus* bus_ = nullptr;
  std::weak_ptr<const char> alive_;
  std::optional<EventDelegateKey> key_;
};

// In OnEnable: each handler method of `component` listens until the component is next
// disabled (its subscriptions end just before OnDisable) or destroyed. Handlers register in
// the order given.
template <class C, class... Handlers>
requires std::derived_from<C, Component>
void ListenWhileEnabled(C* component, Handlers... handlers) {
  (component->HoldWhileEnabled(std::make_shared<ScopedListener>(component, handlers)), ...);
}

}  // namespace qs
