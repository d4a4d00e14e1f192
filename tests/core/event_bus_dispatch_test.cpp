/*
 * Raises events on a live runtime's bus and checks which listeners are called, in what order and
 * with which object. Probe listeners append their names to a log held by the fixture, and the
 * tests compare that log after a raise. Probes are locals of a test body, so they unregister
 * themselves before TearDown looks for leftover entries and while the runtime still exists. The
 * closing test works without the fixture: it compares delegates directly, then confirms on the bus
 * that equal delegates count as one listener.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// Events of this file only.
struct PingEvent : GameEvent {
  explicit PingEvent(int value = 0) : value(value) {}
  int value;
};
// Has no Name() of its own, so the observer test sees it under the base's name, "GameEvent".
struct PongEvent : GameEvent {};

using Calls = std::vector<std::string>;

// A listening component: logs its name on every event and unregisters everything when it goes.
struct Probe {
  // The log is kept by reference, so it must be declared before the probes that write to it.
  Probe(Calls& log, std::string name) : log(log), name(std::move(name)) {}
  // Removing a handler that was never added does nothing, so the list needs no record of what a
  // test registered. A new handler belongs here too, or the bus would keep a pointer to a
  // destroyed probe.
  ~Probe() {
    EventBus::RemoveListener(this, &Probe::HandlePing);
    EventBus::RemoveListener(this, &Probe::HandleOtherPing);
    EventBus::RemoveListener(this, &Probe::HandlePong);
    EventBus::RemoveListener(this, &Probe::HandleShipIsFull);
    EventBus::RemoveListener(this, &Probe::HandleExpertModeShiftChange);
  }
  // The name is logged before the hook runs, so whatever the hook causes, such as a nested raise,
  // shows up after it in the log.
  void HandlePing(const PingEvent& e) {
    log.push_back(name);
    lastPing = &e;
    if (onPing) onPing();
  }
  void HandleOtherPing(const PingEvent&) { log.push_back(name + ".other"); }
  void HandlePong(const PongEvent&) { log.push_back(name + ".pong"); }
  void HandleShipIsFull(const GameEvent_ShipIsFull&) { log.push_back(name + ".full"); }
  void HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange&) { log.push_back(name + ".shift"); }

  Calls& log;
  std::string name;
  // Holds only the address of the raised event; after raising a temporary it points to an object
  // that is gone.
  const PingEvent* lastPing = nullptr;
  std::function<void()> onPing;
};

class EventBusTest : public ::testing::Test {
 protected:
  Runtime rt;  // the bus is its runtime's
  // Runs after the test body's locals are destroyed but before the fixture's members are, so the
  // bus can still be asked.
  void TearDown() override {
    // The probes are gone, so nothing of this file may be left on the bus.
    EXPECT_FALSE(EventBus::HasEntry<PingEvent>());
    EXPECT_FALSE(EventBus::HasEntry<PongEvent>());
  }
  Calls log;
};

// b registers before a although a is declared first, so the expected "b", "a" can only come from
// registration order.
TEST_F(EventBusTest, CallsListenersOfTheClassInRegistrationOrderWithTheRaisedObject) {
  Probe a(log, "a"), b(log, "b"), c(log, "c");
  EventBus::AddListener(&b, &Probe::HandlePing);
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&c, &Probe::HandlePong);

  PingEvent ping(7);
  EventBus::Raise(ping);
  EXPECT_EQ(log, (Calls{"b", "a"}));
  EXPECT_EQ(a.lastPing, &ping);  // delivered by reference, not sliced into a copy
  EXPECT_EQ(a.lastPing->value, 7);

  log.clear();
  EventBus::Raise(PongEvent{});
  EXPECT_EQ(log, (Calls{"c.pong"}));
}

// GameEvent_ExpertModeShiftChange derives from GameEvent_ShipIsFull, so a bus that also walked the
// base classes would log "spreader.full" for a shift change.
TEST_F(EventBusTest, DispatchesOnTheExactClassNotItsBases) {
  Probe spreader(log, "spreader"), weather(log, "weather");
  EventBus::AddListener(&spreader, &Probe::HandleShipIsFull);
  EventBus::AddListener(&weather, &Probe::HandleExpertModeShiftChange);

  EventBus::Raise(GameEvent_ExpertModeShiftChange{});
  EXPECT_EQ(log, (Calls{"weather.shift"}));

  log.clear();
  EventBus::Raise(GameEvent_ShipIsFull{});
  EXPECT_EQ(log, (Calls{"spreader.full"}));

  // Raising through a base reference still dispatches on the run-time class.
  log.clear();
  GameEvent_ExpertModeShiftChange shift;
  const GameEvent& asBase = shift;
  EventBus::Raise(asBase);
  EXPECT_EQ(log, (Calls{"weather.shift"}));
}

// Three adds, two through separately built delegates and one through the object-and-method
// overload, leave a count of 1. Delegates are compared by what they point to, so a fresh one can
// remove the listener.
TEST_F(EventBusTest, SameObjectAndMethodRegistersOnceAndOneRemovalRemovesIt) {
  Probe a(log, "a");
  EventBus::AddListener(EventDelegate<PingEvent>(&a, &Probe::HandlePing));
  EventBus::AddListener(EventDelegate<PingEvent>(&a, &Probe::HandlePing));
  EventBus::AddListener(&a, &Probe::HandlePing);
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 1);

  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a"}));

  EventBus::RemoveListener(EventDelegate<PingEvent>(&a, &Probe::HandlePing));
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 0);
  log.clear();
  EventBus::Raise(PingEvent{});
  EXPECT_TRUE(log.empty());
}

TEST_F(EventBusTest, OtherObjectOrOtherMethodIsAnotherListener) {
  Probe a(log, "a"), b(log, "b");
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&b, &Probe::HandlePing);
  EventBus::AddListener(&a, &Probe::HandleOtherPing);
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 3);

  // Takes out the middle of three listeners; the two left keep their relative order.
  EventBus::RemoveListener(&b, &Probe::HandlePing);
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a", "a.other"}));
}

TEST_F(EventBusTest, RemovingAnUnknownListenerOrRemovingTwiceChangesNothing) {
  Probe a(log, "a"), stranger(log, "stranger");
  EventBus::RemoveListener(&stranger, &Probe::HandlePing);  // class has no entry at all
  EXPECT_FALSE(EventBus::HasEntry<PingEvent>());

  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::RemoveListener(&stranger, &Probe::HandlePing);
  // The object is registered but with another method, and both must match for a removal to take
  // effect.
  EventBus::RemoveListener(&a, &Probe::HandleOtherPing);
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 1);
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a"}));

  EventBus::RemoveListener(&a, &Probe::HandlePing);
  EventBus::RemoveListener(&a, &Probe::HandlePing);
  EXPECT_FALSE(EventBus::HasEntry<PingEvent>());
}

// The first chain was a, b. Once it is emptied, b is added before a and the raise gives "b", "a",
// so no earlier position is remembered.
TEST_F(EventBusTest, LastRemovalDropsTheEntryAndANewAddStartsAFreshChain) {
  Probe a(log, "a"), b(log, "b");
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&b, &Probe::HandlePing);
  EventBus::RemoveListener(&a, &Probe::HandlePing);
  EXPECT_TRUE(EventBus::HasEntry<PingEvent>());
  EventBus::RemoveListener(&b, &Probe::HandlePing);
  EXPECT_FALSE(EventBus::HasEntry<PingEvent>());

  EventBus::AddListener(&b, &Probe::HandlePing);
  EventBus::AddListener(&a, &Probe::HandlePing);
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 2);
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"b", "a"}));
}

TEST_F(EventBusTest, RaisingAClassWithoutListenersOnlyReachesTheObserver) {
  std::vector<std::string> seen;
  EventBus::SetRaiseObserver([&](const GameEvent& e) { seen.push_back(e.Name()); });
  EventBus::Raise(GameEvent_StartReplay{});
  EventBus::Raise(PongEvent{});
  EXPECT_EQ(seen, (std::vector<std::string>{"GameEvent_StartReplay", "GameEvent"}));
  EXPECT_TRUE(log.empty());
}

TEST_F(EventBusTest, ObserverSeesEachRaiseOnceBeforeDelivery) {
  Probe a(log, "a"), b(log, "b");
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&b, &Probe::HandlePing);
  EventBus::SetRaiseObserver([&](const GameEvent&) { log.push_back("observer"); });
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"observer", "a", "b"}));

  // An empty function takes the observer off, and delivery to the listeners goes on as before.
  EventBus::SetRaiseObserver({});
  log.clear();
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a", "b"}));
}

// The first listener changes the chain while the raise is under way. That raise still calls a and
// b; the next one works on the changed chain and calls a and late.
TEST_F(EventBusTest, DeliveryRunsOverTheChainAsItWasWhenTheRaiseBegan) {
  Probe a(log, "a"), b(log, "b"), late(log, "late");
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&b, &Probe::HandlePing);
  a.onPing = [&] {
    EventBus::RemoveListener(&b, &Probe::HandlePing);
    EventBus::AddListener(&late, &Probe::HandlePing);
  };

  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a", "b"}));  // b removed mid-raise is still called; late is not yet

  a.onPing = nullptr;
  log.clear();
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a", "late"}));
}

// Delivery is nested, not queued: a logs, its hook raises the Pong and c logs, and only then does
// the outer raise reach b. A queue would give "a", "b", "c.pong".
TEST_F(EventBusTest, EventsRaisedByAListenerAreDeliveredAtOnceInside) {
  Probe a(log, "a"), b(log, "b"), c(log, "c");
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&b, &Probe::HandlePing);
  EventBus::AddListener(&c, &Probe::HandlePong);
  a.onPing = [] { EventBus::Raise(PongEvent{}); };

  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a", "c.pong", "b"}));
}

// a logs its name before its hook throws, so the log holds "a" but not "b". Both stay registered,
// as the second raise shows.
TEST_F(EventBusTest, ListenerExceptionReachesTheRaiserAndSkipsLaterListeners) {
  Probe a(log, "a"), b(log, "b");
  EventBus::AddListener(&a, &Probe::HandlePing);
  EventBus::AddListener(&b, &Probe::HandlePing);
  a.onPing = [] { throw std::runtime_error("boom"); };

  EXPECT_THROW(EventBus::Raise(PingEvent{}), std::runtime_error);
  EXPECT_EQ(log, (Calls{"a"}));

  // The bus is intact afterwards.
  a.onPing = nullptr;
  log.clear();
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(log, (Calls{"a", "b"}));
}

// A handler inherited from a base that is not the object's first base: the same object and
// method must give the same listener whichever pointer it was built from.
struct Padding {
  virtual ~Padding() = default;
  int pad = 0;
};
struct PingHandler {
  virtual ~PingHandler() = default;
  void HandlePing(const PingEvent&) { ++calls; }
  int calls = 0;
};
// Padding comes first and has data of its own, so the PingHandler part starts at a different
// address from the whole object.
struct Component : Padding, PingHandler {};

TEST(EventDelegateTest, IdentityIsObjectMethodAndEventClass) {
  // Declared before the probes, so it is destroyed after them; their destructors still need the
  // bus.
  Runtime rt;
  Calls log;
  Probe a(log, "a"), b(log, "b");
  const EventDelegate<PingEvent> first(&a, &Probe::HandlePing);
  const EventDelegate<PingEvent> again(&a, &Probe::HandlePing);
  const EventDelegate<PingEvent> otherObject(&b, &Probe::HandlePing);
  const EventDelegate<PingEvent> otherMethod(&a, &Probe::HandleOtherPing);

  EXPECT_TRUE(first == again);
  // Neither sorts before the other, so the ordering agrees with equality.
  EXPECT_FALSE(first < again || again < first);
  for (const auto* other : {&otherObject, &otherMethod}) {
    EXPECT_FALSE(first == *other);
    EXPECT_NE(first < *other, *other < first);  // strictly ordered either way
  }

  Component component;
  PingHandler* asHandler = &component;
  // Checks the premise: if both pointers held one address, the comparison below would prove
  // nothing.
  ASSERT_NE(static_cast<void*>(asHandler), static_cast<void*>(&component));
  // Naming the inherited method through Component still yields a member pointer of PingHandler, so
  // only the object pointer differs, until it is converted to the same base.
  EXPECT_TRUE(EventDelegate<PingEvent>(&component, &Component::HandlePing) ==
              EventDelegate<PingEvent>(asHandler, &PingHandler::HandlePing));

  // The second add is a duplicate, hence one call; the removal through the base pointer then drops
  // what was added through the derived one.
  EventBus::AddListener(&component, &Component::HandlePing);
  EventBus::AddListener(asHandler, &PingHandler::HandlePing);
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(component.calls, 1);
  EventBus::RemoveListener(asHandler, &PingHandler::HandlePing);
  EXPECT_FALSE(EventBus::HasEntry<PingEvent>());
}

}  // namespace
}  // namespace qs
