#include <gtest/gtest.h>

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
      {"deactivate parent", [](SceneObject& o, RoutineHandle&) { o.transform().parent()->sceneObject().SetActive(false); }},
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

}  // namespace
}  // namespace qs
