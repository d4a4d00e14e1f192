// The publish/subscribe hub of the game's events (one per runtime), and the typed listener
// that binds a handler method of an object to one event class. Components subscribe with a
// ScopedListener (core/scoped_listener.h), which ends with them.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/game_events.h"

namespace qs {

// Identity of a typed listener: the object, the member function's bytes and the event class.
// Two listeners built separately for the same object and method compare equal, which is what
// lets a component unregister with a freshly built listener value.
struct EventDelegateKey {
  // Member function pointers are two words in the Itanium ABI that g++ uses.
  using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

  std::uintptr_t object;
  MethodBytes method;
  std::type_index event;

  friend bool operator==(const EventDelegateKey& a, const EventDelegateKey& b) {
    return a.object == b.object && a.method == b.method && a.event == b.event;
  }
  friend bool operator<(const EventDelegateKey& a, const EventDelegateKey& b) {
    if (a.object != b.object) return a.object < b.object;
    if (a.method != b.method) return a.method < b.method;
    return a.event < b.event;
  }
};

// A typed listener: calls one handler method `void Handle...(const T&)` on one object.
// Built as EventDelegate<T>(this, &Ship::HandleActionOnShip).
template <class T>
class EventDelegate {
  static_assert(std::is_base_of_v<GameEvent, T>, "listeners take a GameEvent class");

 public:
  template <class Obj, class Owner>
  requires std::derived_from<Obj, Owner> EventDelegate(Obj* object, void (Owner::*method)(const T&))
      : key_(MakeKey(static_cast<Owner*>(object), method)) {
    Owner* target = object;
    call_ = [target, method](const T& e) { (target->*method)(e); };
  }

  void operator()(const T& e) const { call_(e); }
  const EventDelegateKey& key() const { return key_; }

  friend bool operator==(const EventDelegate& a, const EventDelegate& b) { return a.key_ == b.key_; }
  friend bool operator<(const EventDelegate& a, const EventDelegate& b) { return a.key_ < b.key_; }

 private:
  template <class Owner, class Method>
  static EventDelegateKey MakeKey(const Owner* object, Method method) {
    static_assert(sizeof(Method) <= sizeof(EventDelegateKey::MethodBytes));
    EventDelegateKey::MethodBytes bytes{};
    std::memcpy(bytes.data(), &method, sizeof(Method));
    return EventDelegateKey{reinterpret_cast<std::uintptr_t>(object), bytes, std::type_index(typeid(T))};
  }

  EventDelegateKey key_;
  std::function<void(const T&)> call_;
};

// The event hub of the current runtime: the static operations act on it. A raise calls, at
// once and in registration order, the listeners of the event's exact run-time class as they
// were when the raise began. Made on first use, it lives as long as its runtime (scene loads
// do not clear it). Frame-loop thread only.
class EventBus {
 public:
  EventBus() = default;
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  // Registers `del` at the end of T's chain; a listener already registered is left as it is.
  template <class T>
  static void AddListener(const ::qs::EventDelegate<T>& del) {
    instance().Add(del);
  }

  // Unregisters `del`; unknown listeners are ignored. The last removal drops T's entry.
  template <class T>
  static void RemoveListener(const ::qs::EventDelegate<T>& del) {
    instance().Remove(del.key(), std::type_index(typeid(T)));
  }

  // Shorthands: EventBus::AddListener(this, &GameManager::HandleScore).
  template <class Obj, class Owner, class T>
  requires std::derived_from<Obj, Owner>
  static void AddListener(Obj* object, void (Owner::*method)(const T&)) {
    AddListener(::qs::EventDelegate<T>(object, method));
  }
  template <class Obj, class Owner, class T>
  requires std::derived_from<Obj, Owner>
  static void RemoveListener(Obj* object, void (Owner::*method)(const T&)) {
    RemoveListener(::qs::EventDelegate<T>(object, method));
  }

  // Delivers `e` to the listeners of its exact class. A listener's exception stops the
  // delivery and reaches the caller.
  static void Raise(const GameEvent& e);

  // Sees every raised event once, before delivery, listeners or not (the --trace log).
  // An empty function removes the observer.
  static void SetRaiseObserver(std::function<void(const GameEvent&)> observer);

  // For tests: the number of listeners of T, and whether T has a chain at all.
  template <class T>
  static int ListenerCount() {
    const auto& d = instance().delegates;
    auto it = d.find(std::type_index(typeid(T)));
    return it == d.end() ? 0 : static_cast<int>(it->second.size());
  }
  template <class T>
  static bool HasEntry() {
    return instance().delegates.contains(std::type_index(typeid(T)));
  }

 private:
  friend class ScopedListener;

  // The untyped listener standing for one typed listener in a chain.
  struct EventDelegate {
    std::function<void(const GameEvent&)> invoke;
  };
  using Chain = std::vector<std::shared_ptr<const EventDelegate>>;

  static EventBus& instance();
  // False when `del` was registered already.
  template <class T>
  bool Add(const ::qs::EventDelegate<T>& del) {
    if (delegateLookup.contains(del.key())) return false;
    auto wrapper = std::make_shared<const EventDelegate>(
        EventDelegate{[del](const GameEvent& e) { del(static_cast<const T&>(e)); }});
    delegateLookup.emplace(del.key(), wrapper);
    delegates[std::type_index(typeid(T))].push_back(std::move(wrapper));
    return true;
  }
  void Remove(const EventDelegateKey& key, std::type_index type);

  std::map<std::type_index, Chain> delegates;
  std::map<EventDelegateKey, std::shared_ptr<const EventDelegate>> delegateLookup;
  std::function<void(const GameEvent&)> raiseObserver;
  // Expires with the bus, so a subscription that outlives it does not reach back into it.
  std::shared_ptr<const char> alive_ = std::make_shared<const char>(0);
};

}  // namespace qs
