// Awaiting a task inside a frame routine: the routine resumes in the frame loop's
// posted-continuations phase, on the frame-loop thread, and not at all once stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/tasks/main_thread_queue.h"
#include "platform/tasks/tasks.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

constexpr auto TIMEOUT = std::chrono::seconds(10);

class RoutineTaskAwait : public test::RuntimeTest {
 protected:
  void SetUp() override {
    MainThreadQueue::SetMainThread();
    MainThreadQueue::Drain();
    // The hook drains the queue once a frame; this is what resumes a waiting routine in these
    // tests, so without it they would stay suspended.
    rt.AddFrameHook([] { MainThreadQueue::Drain(); });
    // Routines are started on this component; one frame is run first so that it is past its own
    // start-up.
    host = &NewObject("host").AddComponent<test::Recorder>();
    RunFrames(1);
  }
  void TearDown() override { MainThreadQueue::Drain(); }

  // Runs frames until `done` holds; false after the timeout.
  template <class Pred>
  bool RunFramesUntil(Pred done) {
    auto end = std::chrono::steady_clock::now() + TIMEOUT;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrames(1);
    }
    return true;
  }

  test::Recorder* host = nullptr;
};

// Filled in by the routine through a raw pointer, so it has to outlive the routine that writes to
// it.
struct Outcome {
  std::vector<std::string> steps;
  int value = 0;
  std::thread::id resumedOn;
  uint64_t resumedAtFrame = 0;
};

Routine AwaitValue(Task<int> task, Outcome* out) {
  out->steps.push_back("before");
  // A failed task throws here, so nothing below runs and steps stays at "before".
  out->value = co_await task;
  out->resumedOn = std::this_thread::get_id();
  out->resumedAtFrame = Time::frameCount();
  out->steps.push_back("after");
}

Routine Nested(Task<int> task, Outcome* out) {
  co_await AwaitValue(task, out);
  out->steps.push_back("outer");
}

TEST_F(RoutineTaskAwait, ResumesOnTheFrameLoopThreadOnceTheTaskCompletes) {
  TaskCompletionSource<void> gate;
  Task<int> work = Tasks::Run([gate] {
    gate.GetTask().Wait(TIMEOUT);
    return 7;
  });
  Outcome out;
  RoutineHandle handle = host->StartRoutine(AwaitValue(work, &out));
  // Frames alone do not move the routine on while the task is open: still one step, and still
  // running.
  RunFrames(3);
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(handle.IsRunning());

  gate.SetResult();
  ASSERT_TRUE(work.Wait(TIMEOUT));
  // The worker may post the resumption slightly after the task counts as complete, so frames are
  // run until the routine ends and not just once.
  ASSERT_TRUE(RunFramesUntil([&] { return !handle.IsRunning(); }));
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(out.value, 7);
  EXPECT_EQ(out.resumedOn, std::this_thread::get_id());
}

TEST_F(RoutineTaskAwait, ACompletedTaskIsNotWaitedFor) {
  Outcome out;
  host->StartRoutine(Nested(Task<int>::FromResult(3), &out));
  // No frame has run since StartRoutine: both the inner and the outer routine finished inside that
  // call.
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before", "after", "outer"}));
  EXPECT_EQ(out.value, 3);
}

TEST_F(RoutineTaskAwait, ANestedRoutineResumesAndHandsBackToItsCaller) {
  TaskCompletionSource<int> source;
  Outcome out;
  RoutineHandle handle = host->StartRoutine(Nested(source.GetTask(), &out));
  source.SetResult(4);  // on the frame-loop thread: still resumed by the frame loop only
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before"}));
  uint64_t frame = Time::frameCount();
  // One frame is enough for both levels. The inner routine sees the frame count already raised by
  // one, and its caller goes on in the same frame.
  RunFrames(1);
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before", "after", "outer"}));
  EXPECT_EQ(out.resumedAtFrame, frame + 1);
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(RoutineTaskAwait, AFailedTaskEndsTheRoutineWithALoggedError) {
  LogCapture capture;
  TaskCompletionSource<int> source;
  Outcome out;
  RoutineHandle handle = host->StartRoutine(AwaitValue(source.GetTask(), &out));
  std::thread producer([source] { source.SetError({209, "Invalid session token"}); });
  producer.join();
  // The unhandled error ends the routine without reaching the test as an exception; it is seen
  // only in the captured log.
  ASSERT_TRUE(RunFramesUntil([&] { return !handle.IsRunning(); }));
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(capture.Contains("Invalid session token", LogLevel::Error));
}

TEST_F(RoutineTaskAwait, AStoppedRoutineIsNotResumed) {
  TaskCompletionSource<int> source;
  Outcome out;
  RoutineHandle handle = host->StartRoutine(AwaitValue(source.GetTask(), &out));
  // Stopped before the task completes, so the later result finds nobody to resume, and after two
  // frames the queue is empty.
  handle.Stop();
  source.SetResult(1);
  RunFrames(2);
  EXPECT_EQ(out.steps, (std::vector<std::string>{"before"}));
  EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

}  // namespace
}  // namespace qs
