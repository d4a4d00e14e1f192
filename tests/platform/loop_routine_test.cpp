#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/loop/clock.h"
#include "platform/scene/scene.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using test::Recorder;

class LoopTest : public test::RuntimeTest {
 protected:
  Recorder& MakeHost(const std::string& name = "host") {
    SceneObject& o = NewObject(name);
    Recorder& r = o.AddComponent<Recorder>();
    r.log = &log;
    r.id = name;
    return r;
  }
};

Routine Steps(std::vector<std::string>* log, int n) {
  for (int i = 0; i < n; ++i) {
    log->push_back("step" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
  }
  log->push_back("end@" + std::to_string(Time::frameCount()));
}

TEST_F(LoopTest, RoutineRunsAtOnceThenAfterUpdatesEachFrame) {
  Recorder& host = MakeHost();
  RunFrames(1);  // frame 1: Start, Update, LateUpdate
  log.clear();
  host.StartRoutine(Steps(&log, 2));
  EXPECT_EQ(log, (std::vector<std::string>{"step0@1"}));
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"step0@1", "host:Update", "step1@2", "host:LateUpdate", "host:Update",
                                           "end@3", "host:LateUpdate"}));
}

Routine WaitThenMark(float seconds, bool unscaled, uint64_t* resumedAt) {
  if (unscaled) {
    co_await WaitUnscaled(seconds);
  } else {
    co_await WaitSeconds(seconds);
  }
  *resumedAt = Time::frameCount();
}

TEST_F(LoopTest, SecondsOfScaledAndUnscaledTime) {
  Recorder& host = MakeHost();
  RunFrames(1, 0.1);
  uint64_t scaled = 0, unscaled = 0, zero = 0;
  host.StartRoutine(WaitThenMark(0.25f, false, &scaled));
  host.StartRoutine(WaitThenMark(0.25f, true, &unscaled));
  host.StartRoutine(WaitThenMark(0.0f, false, &zero));
  RunFrames(3, 0.1);
  EXPECT_EQ(zero, 2u);  // a zero wait resumes on the next frame, never the same one
  EXPECT_EQ(scaled, 4u);
  EXPECT_EQ(unscaled, 4u);
}

TEST_F(LoopTest, TimeScaleZeroHoldsGameTimeButNotUnscaledTime) {
  Recorder& host = MakeHost();
  RunFrames(1);
  uint64_t scaled = 0, unscaled = 0;
  host.StartRoutine(WaitThenMark(0.1f, false, &scaled));
  host.StartRoutine(WaitThenMark(0.1f, true, &unscaled));
  Time::SetTimeScale(0);
  float before = Time::time();
  RunFrames(30);
  EXPECT_EQ(scaled, 0u);
  EXPECT_GT(unscaled, 0u);
  EXPECT_EQ(Time::time(), before);
  EXPECT_EQ(rt.clock().fixedStepCount, 0u);  // no physics steps while paused either
  Time::SetTimeScale(1);
  RunFrames(10);
  EXPECT_GT(scaled, 0u);
}

TEST_F(LoopTest, FixedStepsAccumulateFromScaledTime) {
  MakeHost();
  RunFrames(60);  // one second at 60 frames per second
  EXPECT_EQ(rt.clock().fixedStepCount, 50u);
  Time::SetTimeScale(0.5f);
  RunFrames(60);
  EXPECT_EQ(rt.clock().fixedStepCount, 75u);
}

class FixedCounter : public Component {
 public:
  int fixedUpdates = 0;
  std::vector<int> seenInRoutine;
  void FixedUpdate() override { ++fixedUpdates; }
  Routine EveryStep() {
    for (;;) {
      co_await NextFixedStep{};
      seenInRoutine.push_back(fixedUpdates);
      EXPECT_TRUE(Time::inFixedTimeStep());
    }
  }
};

TEST_F(LoopTest, FixedStepRoutineResumesAfterEachFixedUpdate) {
  auto& c = NewObject("f").AddComponent<FixedCounter>();
  RunFrames(1, 0.0);
  c.StartRoutine(c.EveryStep());
  RunFrames(1, 0.05);  // two steps of 0.02 in one frame
  EXPECT_EQ(c.seenInRoutine, (std::vector<int>{c.fixedUpdates - 1, c.fixedUpdates}));
}

Routine Child(std::vector<std::string>* log, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  log->push_back("child done@" + std::to_string(Time::frameCount()));
}

Routine ParentInline(std::vector<std::string>* log) {
  co_await Child(log, 2);
  log->push_back("parent@" + std::to_string(Time::frameCount()));
}

Routine ParentOnHandle(Component* host, std::vector<std::string>* log, int childFrames) {
  RoutineHandle h = host->StartRoutine(Child(log, childFrames));
  co_await h;
  log->push_back("parent@" + std::to_string(Time::frameCount()));
}

TEST_F(LoopTest, AwaitingRoutinesInlineAndByHandle) {
  Recorder& host = MakeHost();
  host.log = nullptr;
  RunFrames(1);
  std::vector<std::string> a, b, c;
  host.StartRoutine(ParentInline(&a));
  host.StartRoutine(ParentOnHandle(&host, &b, 2));
  host.StartRoutine(ParentOnHandle(&host, &c, 0));  // the child ends before it is awaited
  RunFrames(3);
  EXPECT_EQ(a, (std::vector<std::string>{"child done@3", "parent@3"}));
  EXPECT_EQ(b, (std::vector<std::string>{"child done@3", "parent@3"}));
  // Waiting on a routine that already ended still costs one frame.
  EXPECT_EQ(c, (std::vector<std::string>{"child done@1", "parent@2"}));
}

Routine UntilFlag(bool* flag, uint64_t* at) {
  auto wait = Until([flag] { return *flag; });  // named: see the note in routine.h
  co_await wait;
  *at = Time::frameCount();
}

TEST_F(LoopTest, UntilChecksEachFrame) {
  Recorder& host = MakeHost();
  RunFrames(1);
  bool flag = false;
  uint64_t at = 0;
  host.StartRoutine(UntilFlag(&flag, &at));
  RunFrames(3);
  EXPECT_EQ(at, 0u);
  flag = true;
  RunFrames(1);
  EXPECT_EQ(at, 5u);
}

Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame{};
  }
}

TEST_F(LoopTest, RoutinesEndWithTheirHost) {
  struct Case {
    const char* name;
    std::function<void(SceneObject&, RoutineHandle&)> end;
  };
  std::vector<Case> cases = {
      {"deactivate", [](SceneObject& o, RoutineHandle&) { o.SetActive(false); }},
      {"deactivate parent",
       [](SceneObject& o, RoutineHandle&) { o.transform().parent()->sceneObject().SetActive(false); }},
      {"destroy", [](SceneObject& o, RoutineHandle&) { Destroy(&o); }},
      {"stop handle", [](SceneObject&, RoutineHandle& h) { h.Stop(); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& parent = NewObject("parent");
    SceneObject& o = NewObject("o", &parent.transform());
    auto& host = o.AddComponent<Recorder>();
    int ticks = 0;
    RoutineHandle h = host.StartRoutine(Forever(&ticks));
    RunFrames(2);
    EXPECT_EQ(ticks, 3);
    c.end(o, h);
    RunFrames(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(h.IsRunning());
    Destroy(&parent);
    RunFrames(1);
  }
}

class SelfDeactivator : public Component {
 public:
  int after = 0;
  Routine Run() {
    co_await NextFrame{};
    sceneObject().SetActive(false);  // ends this very routine, safely, at its next wait
    ++after;
    co_await NextFrame{};
    ++after;
  }
};

TEST_F(LoopTest, RoutineThatDeactivatesItsOwnObject) {
  auto& c = NewObject("s").AddComponent<SelfDeactivator>();
  RunFrames(1);
  c.StartRoutine(c.Run());
  RunFrames(4);
  EXPECT_EQ(c.after, 1);
  EXPECT_EQ(rt.scheduler().ActiveCount(), 0u);
}

TEST_F(LoopTest, StartingOnAnInactiveObjectIsRefused) {
  Recorder& host = MakeHost();
  host.sceneObject().SetActive(false);
  int ticks = 0;
  RoutineHandle h = host.StartRoutine(Forever(&ticks));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(ticks, 0);
}

TEST_F(LoopTest, InvokeAfterGameTimeDelayUnlessHostDestroyed) {
  Recorder& a = MakeHost("a");
  Recorder& b = MakeHost("b");
  RunFrames(1, 0.1);
  int calledA = 0, calledB = 0;
  a.Invoke([&] { ++calledA; }, 0.25f);
  b.Invoke([&] { ++calledB; }, 0.25f);
  Destroy(&b.sceneObject());
  RunFrames(2, 0.1);
  EXPECT_EQ(calledA, 0);
  RunFrames(1, 0.1);
  EXPECT_EQ(calledA, 1);
  EXPECT_EQ(calledB, 0);
}

TEST_F(LoopTest, ManyRoutinesOnManyHosts) {
  int ticks = 0;
  for (int i = 0; i < 200; ++i) {
    auto& host = NewObject("h" + std::to_string(i)).AddComponent<Recorder>();
    host.StartRoutine(Forever(&ticks));
  }
  RunFrames(10);
  EXPECT_EQ(ticks, 200 * 11);
  EXPECT_EQ(rt.scheduler().ActiveCount(), 200u);
}

// Waits of a whole number of frames at a frame time exact in binary: the routine resumes on
// the frame whose clock reaches the end of the wait, not one later.
struct ExactWaitCase {
  const char* name;
  float seconds;
  bool unscaled;
  uint64_t resumesAt;  // started after frame 1
};

class ExactWaitTest : public LoopTest, public ::testing::WithParamInterface<ExactWaitCase> {};

TEST_P(ExactWaitTest, ResumesOnTheFrameThatReachesTheEnd) {
  Recorder& host = MakeHost();
  RunFrames(1, 0.125);
  uint64_t at = 0;
  host.StartRoutine(WaitThenMark(GetParam().seconds, GetParam().unscaled, &at));
  RunFrames(5, 0.125);
  EXPECT_EQ(at, GetParam().resumesAt);
}

INSTANTIATE_TEST_SUITE_P(Waits, ExactWaitTest,
                         ::testing::Values(ExactWaitCase{"OneFrameScaled", 0.125f, false, 2},
                                           ExactWaitCase{"TwoFramesScaled", 0.25f, false, 3},
                                           ExactWaitCase{"ThreeFramesUnscaled", 0.375f, true, 4},
                                           ExactWaitCase{"NegativeIsTheNextFrame", -1.0f, false, 2}),
                         [](const ::testing::TestParamInfo<ExactWaitCase>& info) {
                           return std::string(info.param.name);
                         });

// Until goes on once its predicate holds, While once it no longer holds; a wait whose
// condition is already met does not wait at all.
struct ConditionCase {
  const char* name;
  bool isWhile;
  bool flagAtStart;
  uint64_t resumesAt;  // started after frame 1; the flag flips before frame 4
};

Routine WaitOnFlag(bool isWhile, bool* flag, uint64_t* at) {
  if (isWhile) {
    auto wait = While([flag] { return *flag; });
    co_await wait;
  } else {
    auto wait = Until([flag] { return *flag; });
    co_await wait;
  }
  *at = Time::frameCount();
}

class ConditionWaitTest : public LoopTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(ConditionWaitTest, ResumesWhenTheConditionIsMet) {
  Recorder& host = MakeHost();
  RunFrames(1);
  const ConditionCase& c = GetParam();
  bool flag = c.flagAtStart;
  uint64_t at = 0;
  host.StartRoutine(WaitOnFlag(c.isWhile, &flag, &at));
  RunFrames(2);
  flag = !flag;
  RunFrames(2);
  EXPECT_EQ(at, c.resumesAt);
}

INSTANTIATE_TEST_SUITE_P(Conditions, ConditionWaitTest,
                         ::testing::Values(ConditionCase{"UntilItHolds", false, false, 4},
                                           ConditionCase{"UntilAlreadyHolding", false, true, 1},
                                           ConditionCase{"WhileItHolds", true, true, 4},
                                           ConditionCase{"WhileAlreadyOver", true, false, 1}),
                         [](const ::testing::TestParamInfo<ConditionCase>& info) {
                           return std::string(info.param.name);
                         });

// Starts a routine from inside its own Update (or FixedUpdate) on the first frame (or step),
// the way actors start their routines in play.
class StartsInPlay : public Component {
 public:
  std::vector<std::string> log;
  bool fromFixed = false;
  void Update() override {
    if (!fromFixed && Time::frameCount() == 2) StartRoutine(Run());
  }
  void FixedUpdate() override {
    if (fromFixed && !started_) {
      started_ = true;
      StartRoutine(Run());
    }
  }
  Routine Run() {
    Mark("first");
    if (fromFixed) {
      co_await NextFixedStep{};
    } else {
      co_await NextFrame{};
    }
    Mark("second");
    Invoke([this] { Mark("invoked"); }, 0.0f);
  }
  void Mark(const char* what) {
    const uint64_t at = fromFixed ? Runtime::Current().clock().fixedStepCount : Time::frameCount();
    log.push_back(std::string(what) + "@" + std::to_string(at));
  }

 private:
  bool started_ = false;
};

TEST_F(LoopTest, ARoutineStartedInAnUpdateTakesItsNextStepInTheNextFrame) {
  auto& c = NewObject("c").AddComponent<StartsInPlay>();
  RunFrames(5);
  // The routine pass of frame 2 comes after the updates, yet the wait started in them lasts
  // to frame 3; a call invoked with no delay in frame 3 runs in frame 4.
  EXPECT_EQ(c.log, (std::vector<std::string>{"first@2", "second@3", "invoked@4"}));
}

TEST_F(LoopTest, ARoutineStartedInAFixedUpdateTakesItsNextStepInTheNextStep) {
  auto& c = NewObject("c").AddComponent<StartsInPlay>();
  c.fromFixed = true;
  RunFrames(1, 0.0);
  RunFrames(1, 0.07);  // three steps of 0.02 in one frame
  ASSERT_GE(c.log.size(), 2u);
  EXPECT_EQ(c.log[0], "first@1");
  EXPECT_EQ(c.log[1], "second@2");
}

// Routines of one frame run in the order they were started, every frame: a seeded run
// draws its numbers in the same order each time.
Routine Tick(std::vector<std::string>* log, std::string name) {
  for (;;) {
    co_await NextFrame{};
    log->push_back(name);
  }
}

TEST_F(LoopTest, RoutinesResumeInTheOrderTheyStarted) {
  Recorder& a = MakeHost("a");
  Recorder& b = MakeHost("b");
  RunFrames(1);
  std::vector<std::string> order;
  b.StartRoutine(Tick(&order, "b1"));
  a.StartRoutine(Tick(&order, "a1"));
  b.StartRoutine(Tick(&order, "b2"));
  RunFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"b1", "a1", "b2", "b1", "a1", "b2"}));
}

Routine StopsItself(RoutineHandle* self, int* steps) {
  ++*steps;
  co_await NextFrame{};
  ++*steps;
  self->Stop();  // takes effect at the next wait
  ++*steps;
  co_await NextFrame{};
  ++*steps;
}

TEST_F(LoopTest, ARoutineThatStopsItselfRunsToItsNextWaitAndNoFurther) {
  Recorder& host = MakeHost();
  host.log = nullptr;
  RunFrames(1);
  int steps = 0;
  RoutineHandle h;
  h = host.StartRoutine(StopsItself(&h, &steps));
  RunFrames(4);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(rt.scheduler().ActiveCount(), 0u);
}

// A routine waited on by several others wakes them in the order they began to wait, past the
// two that the routine's record keeps inline, and the waiters go on in that same frame.
Routine WaitsOn(RoutineHandle target, std::vector<std::string>* log, std::string name) {
  co_await target;
  log->push_back(name + "@" + std::to_string(Time::frameCount()));
}

TEST_F(LoopTest, EveryRoutineWaitingOnOneWakesInTheOrderItBeganToWait) {
  Recorder& host = MakeHost();
  host.log = nullptr;
  RunFrames(1);
  std::vector<std::string> childLog, order;
  RoutineHandle child = host.StartRoutine(Steps(&childLog, 2));
  for (const char* name : {"w1", "w2", "w3", "w4", "w5"}) host.StartRoutine(WaitsOn(child, &order, name));
  RunFrames(3);
  EXPECT_EQ(childLog.back(), "end@3");
  EXPECT_EQ(order, (std::vector<std::string>{"w1@3", "w2@3", "w3@3", "w4@3", "w5@3"}));
  EXPECT_EQ(rt.scheduler().ActiveCount(), 0u);
}

// Memory for frames and records: given-back blocks are handed out again for any size of the
// same 64-byte class; large ones are not kept. (Sanitizer builds pass everything through.)
TEST(SmallBlocksTest, AGivenBackBlockIsTakenAgainForASizeOfItsClass) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "frames come from the heap under the address sanitizer";
#else
  void* a = SmallBlocks::Take(100);
  const size_t before = SmallBlocks::FreeBlocks();
  SmallBlocks::Give(a, 100);
  EXPECT_EQ(SmallBlocks::FreeBlocks(), before + 1);
  void* b = SmallBlocks::Take(128);  // the same class as 100
  EXPECT_EQ(b, a);
  EXPECT_EQ(SmallBlocks::FreeBlocks(), before);
  void* c = SmallBlocks::Take(129);  // the next class: not that block
  EXPECT_NE(c, a);
  SmallBlocks::Give(b, 128);
  SmallBlocks::Give(c, 129);
  void* big = SmallBlocks::Take(5000);
  const size_t withBig = SmallBlocks::FreeBlocks();
  SmallBlocks::Give(big, 5000);
  EXPECT_EQ(SmallBlocks::FreeBlocks(), withBig);
#endif
}

// A routine started after others of its kind ended runs in their memory: the free lists do not
// grow with the number of routines that have run, only with how many ran at once.
TEST_F(LoopTest, RoutinesStartedAfterOthersEndedReuseTheirMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "frames come from the heap under the address sanitizer";
#else
  Recorder& host = MakeHost();
  host.log = nullptr;
  RunFrames(1);
  std::vector<std::string> log;
  auto runBatch = [&] {
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < 8; ++i) handles.push_back(host.StartRoutine(Steps(&log, 2)));
    RunFrames(4);
    for (auto& h : handles) EXPECT_FALSE(h.IsRunning());
  };
  runBatch();
  runBatch();  // whatever else the first frames make and drop has settled too
  const size_t settled = SmallBlocks::FreeBlocks();
  EXPECT_GE(settled, 8u);
  for (int round = 0; round < 5; ++round) runBatch();
  EXPECT_EQ(SmallBlocks::FreeBlocks(), settled);
#endif
}

}  // namespace
}  // namespace qs
