#include "core/fsm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/clock.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

enum class S { Idle, A, B, C, D };
using Log = std::vector<std::string>;

std::string At(const char* what) { return std::string(what) + "@" + std::to_string(Time::frameCount()); }

class Actor : public TableFSM<Actor, S> {
 public:
  // Actors whose changes go into traces pass their name.
  explicit Actor(const char* traceName = nullptr) : TableFSM(kStates, traceName) {}
  Log log;
  bool stopInC = true;
  using FSM<S>::StopFSM;
  using FSM<S>::SetCurrentState;

  // A lasts while it is the state.
  Routine A() {
    log.push_back(At("A"));
    while (currentState() == S::A) co_await NextFrame{};
    log.push_back(At("A-end"));
  }
  // B ends at once without changing the state.
  Routine B() {
    log.push_back(At("B"));
    co_return;
  }
  // C stops the machine from inside and runs on to its own end.
  Routine C() {
    log.push_back(At("C"));
    if (stopInC) StopFSM();
    co_await NextFrame{};
    log.push_back(At("C-end"));
  }
  // D picks the next state and ends.
  Routine D() {
    log.push_back(At("D"));
    ChangeState(S::B);
    co_return;
  }

 private:
  static inline const FSMTable<Actor, S> kStates = {
      {S::Idle, "Idle", nullptr}, {S::A, "A", &Actor::A}, {S::B, "B", &Actor::B},
      {S::C, "C", &Actor::C},     {S::D, "D", &Actor::D},
  };
};

class FSMTest : public test::RuntimeTest {
 protected:
  Actor& actor = NewObject("actor").AddComponent<Actor>();
};

TEST_F(FSMTest, FirstChangeStateStartsTheRoutineOneFrameLater) {
  RunFrames(1);
  actor.ChangeState(S::A);
  EXPECT_TRUE(actor.log.empty());
  RunFrames(1);
  EXPECT_EQ(actor.log, (Log{"A@2"}));
}

TEST_F(FSMTest, OnlyTheLastOfSeveralChangesCountsWhenTheRoutineEnds) {
  actor.ChangeState(S::A);
  RunFrames(2);
  actor.ChangeState(S::B);
  actor.ChangeState(S::D);
  RunFrames(1);
  EXPECT_EQ(actor.log, (Log{"A@1", "A-end@3", "D@3"}));
}

TEST_F(FSMTest, ARoutineThatEndsAtOnceIsRestartedEveryFrame) {
  actor.ChangeState(S::B);
  RunFrames(4);
  EXPECT_EQ(actor.log, (Log{"B@1", "B@2", "B@3", "B@4"}));
}

TEST_F(FSMTest, StopFromInsideLetsTheRoutineFinishAndStartsNothing) {
  actor.ChangeState(S::C);
  actor.callback = [&] { actor.log.push_back("callback"); };
  RunFrames(5);
  EXPECT_EQ(actor.log, (Log{"C@1", "C-end@2"}));  // no restart, no callback
  // A later ChangeState starts a fresh loop, with its one-frame wait.
  actor.ChangeState(S::B);
  EXPECT_EQ(actor.log.back(), "C-end@2");
  RunFrames(1);
  EXPECT_EQ(actor.log.back(), "B@6");
}

TEST_F(FSMTest, CallbackRunsOnceBetweenRoutines) {
  actor.ChangeState(S::A);
  RunFrames(2);
  actor.callback = [&] { actor.log.push_back(At("callback")); };
  actor.ChangeState(S::D);
  RunFrames(3);
  EXPECT_EQ(actor.log, (Log{"A@1", "A-end@3", "callback@3", "D@3", "B@4", "B@5"}));
}

TEST_F(FSMTest, AStateWithoutRoutineWaitsUntilTheStateChanges) {
  actor.ChangeState(S::Idle);
  RunFrames(5);
  EXPECT_TRUE(actor.log.empty());
  actor.SetCurrentState(S::B);
  RunFrames(1);
  EXPECT_EQ(actor.log, (Log{"B@6"}));
}

TEST_F(FSMTest, DeactivationEndsTheLoopButLeavesItSet) {
  actor.ChangeState(S::A);
  RunFrames(2);
  actor.sceneObject().SetActive(false);
  actor.sceneObject().SetActive(true);
  actor.ChangeState(S::B);  // the loop counts as set: nothing restarts it
  RunFrames(3);
  EXPECT_EQ(actor.log, (Log{"A@1"}));
  actor.StopFSM();  // what reused actors do before they deactivate
  actor.ChangeState(S::B);
  RunFrames(2);
  EXPECT_EQ(actor.log, (Log{"A@1", "B@6", "B@7"}));
}

class HeldMachine : public FSMObject<S> {
 public:
  explicit HeldMachine(Component* owner) : FSMObject<S>(owner) {}
  Log log;
  std::function<void()> inB;  // run inside B's step (before it ends)
  using FSMObject<S>::SetCurrentState;

  Routine A() {
    log.push_back(At("held-A"));
    while (currentState() == S::A) co_await NextFrame{};
    log.push_back(At("held-A-end"));
  }
  Routine B() {
    log.push_back(At("held-B"));
    if (inB) {
      auto run = inB;  // a copy: it may destroy this machine, and with it inB
      run();
    }
    co_return;
  }
  // Picks the next state in its first step and ends.
  Routine D() {
    log.push_back(At("held-D"));
    ChangeState(S::B);
    co_return;
  }

 protected:
  std::optional<Routine> StateRoutine(S s) override {
    switch (s) {
      case S::A: return A();
      case S::B: return B();
      case S::D: return D();
      default: return std::nullopt;
    }
  }
};

class Owner : public Component {};

class HeldMachineTest : public FSMTest {
 protected:
  HeldMachineTest() { RunFrames(1); }
  Owner& owner = NewObject("owner").AddComponent<Owner>();
};

TEST_F(HeldMachineTest, AHeldMachineStartsItsFirstRoutineWithinTheCall) {
  HeldMachine m(&owner);
  m.ChangeState(S::A);
  EXPECT_EQ(m.log, (Log{"held-A@1"}));
}

// One loop, one routine at a time, whatever the first routine does in its first step.
struct HeldCase {
  const char* name;
  S first;
  Log expected;  // after the call and three frames
};

class HeldMachineRunsTest : public HeldMachineTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldMachineRunsTest, OneRoutineAtATime) {
  HeldMachine m(&owner);
  m.ChangeState(GetParam().first);
  RunFrames(3);
  EXPECT_EQ(m.log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    FirstStep, HeldMachineRunsTest,
    ::testing::Values(
        HeldCase{"RoutineThatLasts", S::A, {"held-A@1"}},
        HeldCase{"RoutineThatEndsAtOnceRestartsEveryFrame", S::B, {"held-B@1", "held-B@2", "held-B@3", "held-B@4"}},
        HeldCase{"ChangeOfStateInTheFirstStep", S::D, {"held-D@1", "held-B@2", "held-B@3", "held-B@4"}}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST_F(HeldMachineTest, CallbackRunsOnceBetweenRoutines) {
  HeldMachine m(&owner);
  m.ChangeState(S::A);
  RunFrames(1);
  m.callback = [&] { m.log.push_back(At("callback")); };
  m.ChangeState(S::B);
  RunFrames(2);
  EXPECT_EQ(m.log, (Log{"held-A@1", "held-A-end@3", "callback@3", "held-B@3", "held-B@4"}));
}

// Destroying the machine ends its loop and its routine: nothing runs on with a pointer to it
// (the sanitizer build reports any use after the free).
enum class By { Outside, ItsOwnCallback, ItsStateRoutine };
struct EndCase {
  const char* name;
  S state;  // the state it is in
  By by;    // who destroys it
};

class HeldMachineEndTest : public HeldMachineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HeldMachineEndTest, NothingOutlivesTheMachine) {
  auto m = std::make_unique<HeldMachine>(&owner);
  m->ChangeState(GetParam().state);
  RunFrames(1);
  if (GetParam().by == By::Outside) {
    m.reset();
  } else {
    // From inside: the next routine (B) runs, then the callback; either destroys the machine.
    (GetParam().by == By::ItsOwnCallback ? m->callback : m->inB) = [&] { m.reset(); };
    m->SetCurrentState(S::B);
    RunFrames(1);
    EXPECT_EQ(m, nullptr);
  }
  RunFrames(3);
  EXPECT_EQ(rt.scheduler().ActiveCount(), 0u);
  // The owner goes on hosting routines.
  HeldMachine next(&owner);
  next.ChangeState(S::B);
  RunFrames(1);
  EXPECT_EQ(next.log.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Destroyed, HeldMachineEndTest,
                         ::testing::Values(EndCase{"WhileARoutineRuns", S::A, By::Outside},
                                           EndCase{"InAStateWithoutRoutine", S::Idle, By::Outside},
                                           EndCase{"FromItsOwnCallback", S::A, By::ItsOwnCallback},
                                           EndCase{"FromInsideItsRoutine", S::A, By::ItsStateRoutine}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

struct TracedActor : Actor {
  TracedActor() : Actor("Traced") {}
};

TEST_F(FSMTest, StateChangesReachTheTraceObserver) {
  Log seen;
  FSMTrace::SetObserver([&](const char* a, const char* s) { seen.push_back(std::string(a) + ":" + s); });
  auto& t = NewObject("t").AddComponent<TracedActor>();
  t.ChangeState(S::A);
  t.ChangeState(S::A);
  t.ChangeState(S::Idle);
  FSMTrace::SetObserver(nullptr);
  EXPECT_EQ(seen, (Log{"Traced:A", "Traced:Idle"}));
}

// A trace starts with the first state even when it is the enumeration's first (the value the
// machine holds before any change), as the game manager's "intro" is.
TEST_F(FSMTest, TheFirstChangeIsTracedEvenToTheInitialValue) {
  Log seen;
  FSMTrace::SetObserver([&](const char* a, const char* s) { seen.push_back(std::string(a) + ":" + s); });
  auto& t = NewObject("t").AddComponent<TracedActor>();
  t.ChangeState(S::Idle);
  t.ChangeState(S::Idle);
  FSMTrace::SetObserver(nullptr);
  EXPECT_EQ(seen, (Log{"Traced:Idle"}));
}

// The callback runs before the loop looks at the state again, so a state it picks is the one
// that runs next.
TEST_F(FSMTest, AStateTheCallbackPicksRunsNext) {
  actor.ChangeState(S::A);
  RunFrames(2);
  actor.callback = [&] { actor.SetCurrentState(S::D); };
  actor.SetCurrentState(S::B);
  RunFrames(2);
  EXPECT_EQ(actor.log, (Log{"A@1", "A-end@3", "D@3", "B@4"}));
}

}  // namespace
}  // namespace qs
