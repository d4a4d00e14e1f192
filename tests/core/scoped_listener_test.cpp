// Subscriptions as objects: a ScopedListener listens while it lives, and ListenWhileEnabled ties
// a component's subscriptions to its enabled state; joining and leaving during a raise behave as
// the bus's own AddListener and RemoveListener do.
#include "core/scoped_listener.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using Calls = std::vector<std::string>;

struct PingEvent : GameEvent {};
struct PongEvent : GameEvent {};

// A component that listens to both events while it is enabled.
class Listening : public Component {
 public:
  Calls* calls = nullptr;
  std::string name;
  std::function<void()> onPing;
  void OnEnable() override { ListenWhileEnabled(this, &Listening::HandlePing, &Listening::HandlePong); }
  void HandlePing(const PingEvent&) {
    calls->push_back(name);
    if (onPing) onPing();
  }
  void HandlePong(const PongEvent&) { calls->push_back(name + ".pong"); }
};

// A plain object whose subscription is a member.
struct Holder {
  Calls* calls = nullptr;
  std::string name;
  ScopedListener listener;
  void HandlePing(const PingEvent&) { calls->push_back(name); }
};

class ScopedListenerTest : public test::RuntimeTest {
 protected:
  Listening& Make(const std::string& name) {
    auto& l = NewObject(name).AddComponent<Listening>();
    l.calls = &calls;
    l.name = name;
    return l;
  }
  Calls calls;
};

TEST_F(ScopedListenerTest, AComponentListensExactlyWhileEnabled) {
  Listening& a = Make("a");
  Make("b");
  EventBus::Raise(PingEvent{});
  EventBus::Raise(PongEvent{});
  EXPECT_EQ(calls, (Calls{"a", "b", "a.pong", "b.pong"}));

  calls.clear();
  a.SetEnabled(false);
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(calls, (Calls{"b"}));
  EXPECT_EQ(EventBus::ListenerCount<PongEvent>(), 1);

  calls.clear();
  a.SetEnabled(true);  // back at the end of the chain, as when it was first enabled later
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(calls, (Calls{"b", "a"}));

  a.sceneObject().SetActive(false);
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 1);
  a.sceneObject().SetActive(true);
  Destroy(&a.sceneObject());
  RunFrames(1);
  EXPECT_EQ(EventBus::ListenerCount<PingEvent>(), 1);
  EXPECT_EQ(EventBus::ListenerCount<PongEvent>(), 1);
}

TEST_F(ScopedListenerTest, SubscriptionsEndBeforeOnDisableRuns) {
  struct RaisesWhenDisabled : Listening {
    void OnDisable() override { EventBus::Raise(PingEvent{}); }
  };
  auto& r = NewObject("r").AddComponent<RaisesWhenDisabled>();
  r.calls = &calls;
  r.name = "r";
  r.SetEnabled(false);
  EXPECT_TRUE(calls.empty());  // its own raise no longer reaches it
}

TEST_F(ScopedListenerTest, AListenerEndsWithItsOwnerAndMovesWithIt) {
  std::optional<Holder> h(Holder{&calls, "h", {}});
  h->listener = ScopedListener(&*h, &Holder::HandlePing);
  EXPECT_TRUE(h->listener.listening());
  EventBus::Raise(PingEvent{});
  ScopedListener moved = std::move(h->listener);
  EXPECT_FALSE(h->listener.listening());
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(calls, (Calls{"h", "h"}));
  moved.Reset();
  EXPECT_FALSE(EventBus::HasEntry<PingEvent>());

  h->listener = ScopedListener(&*h, &Holder::HandlePing);
  h.reset();
  EXPECT_FALSE(EventBus::HasEntry<PingEvent>());
}

TEST_F(ScopedListenerTest, ASecondSubscriptionOfTheSameHandlerOwnsNothing) {
  Holder h{&calls, "h", {}};
  h.listener = ScopedListener(&h, &Holder::HandlePing);
  {
    ScopedListener again(&h, &Holder::HandlePing);
    EXPECT_FALSE(again.listening());
    EventBus::Raise(PingEvent{});
  }
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(calls, (Calls{"h", "h"}));  // once per raise, and still there after the copy went
}

TEST_F(ScopedListenerTest, JoiningOrLeavingDuringARaiseChangesLaterRaisesOnly) {
  Listening& a = Make("a");
  Listening& b = Make("b");
  Listening* c = nullptr;
  a.onPing = [&] {
    if (!c) c = &Make("c");  // joins: not in this raise
    b.SetEnabled(false);     // leaves: still called in this raise
  };
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(calls, (Calls{"a", "b"}));
  calls.clear();
  EventBus::Raise(PingEvent{});
  EXPECT_EQ(calls, (Calls{"a", "c"}));
}

TEST(ScopedListenerLifetime, OutlivingItsRuntimeIsHarmless) {
  Calls calls;
  Holder h{&calls, "h", {}};
  {
    Runtime rt;
    h.listener = ScopedListener(&h, &Holder::HandlePing);
  }
  EXPECT_FALSE(h.listener.listening());
  Runtime next;
  h.listener.Reset();
  EventBus::Raise(PingEvent{});
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace qs
