// The awaitable helpers the online service waits with: polls that end with their condition or a
// time-out and hold no worker thread between checks, a frame routine that lasts as long as a
// task, and a pause inside a task coroutine that resumes on the frame thread.
#include "online/task_extensions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/device/log.h"
#include "platform/tasks/main_thread_queue.h"
#include "platform/tasks/task_completion_source.h"
#include "platform/tasks/tasks.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Tests the waits against real threads and a real clock. WaitUntil and WaitWhile poll on the
// worker pool while the test thread sleeps or changes a flag, so what the conditions share with
// the test is atomic. The frame helpers are stepped by hand with RunFrames on the test's own
// thread. This limit bounds how long a broken wait can hold up the run; it is not an expected
// duration.
constexpr auto kLimit = 10s;

// True means that the task ended, not that it succeeded: the time-out test gets true here for a
// faulted task. Success or failure has to be asked for separately.
bool Finish(const Task<void>& task) { return task.Wait(kLimit); }

TEST(WaitUntilTest, AConditionAlreadyTrueEndsAfterOnePassOfThePoolWithoutWaitingAPeriod) {
  std::atomic<std::thread::id> checkedOn{};
  const auto start = Clock::now();
  Task<void> wait = TaskExtensions::WaitUntil(
      [&] {
        checkedOn = std::this_thread::get_id();
        return true;
      },
      60000);
  ASSERT_TRUE(Finish(wait));
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
  // The period is 60000 ms, so ending within 5 s is possible only if the first check comes before
  // the first pause.
  EXPECT_LT(Clock::now() - start, 5s) << "the first check waited for the period";
  EXPECT_NE(checkedOn.load(), std::this_thread::get_id()) << "the condition ran on the caller's thread";
}

TEST(WaitUntilTest, EndsAtTheFirstCheckAfterTheConditionTurnsTrue) {
  std::atomic<bool> flag{false};
  std::atomic<int> checks{0};
  Task<void> wait = TaskExtensions::WaitUntil(
      [&] {
        ++checks;
        return flag.load();
      },
      5);
  // At a 5 ms period this leaves room for about twelve checks. Only more than two are asked for,
  // so that a slow machine still passes.
  std::this_thread::sleep_for(60ms);
  EXPECT_FALSE(wait.IsCompleted());
  EXPECT_GT(checks.load(), 2) << "the condition is checked again and again";
  flag = true;
  ASSERT_TRUE(Finish(wait));
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST(WaitUntilTest, WaitWhileEndsWhenTheConditionTurnsFalse) {
  std::atomic<bool> busy{true};
  Task<void> wait = TaskExtensions::WaitWhile([&] { return busy.load(); }, 5);
  std::this_thread::sleep_for(30ms);
  EXPECT_FALSE(wait.IsCompleted());
  busy = false;
  ASSERT_TRUE(Finish(wait));
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

TEST(WaitUntilTest, ATimeOutFailsTheWaitAndStopsThePoll) {
  std::atomic<int> checks{0};
  Task<void> wait = TaskExtensions::WaitUntil(
      [&] {
        ++checks;
        return false;
      },
      5, 40);
  ASSERT_TRUE(Finish(wait));
  ASSERT_TRUE(wait.IsFaulted());
  EXPECT_EQ(wait.Error().code, TaskExtensions::TIMEOUT);
  // Gives a check that was already under way time to finish before the count is taken. A poll
  // still alive would then add about twelve checks in the next 60 ms.
  std::this_thread::sleep_for(30ms);
  const int after = checks.load();
  std::this_thread::sleep_for(60ms);
  EXPECT_EQ(checks.load(), after) << "the poll went on after its time-out";
}

// The error carries another code than TIMEOUT, so a wrong argument cannot be mistaken for a wait
// that ran out, and the message quotes the value.
TEST(WaitUntilTest, ANegativeTimeOutOtherThanForeverFailsAtOnceWithThatArgumentError) {
  Task<void> wait = TaskExtensions::WaitUntil([] { return false; }, 25, -5);
  ASSERT_TRUE(Finish(wait));
  ASSERT_TRUE(wait.IsFaulted());
  EXPECT_NE(wait.Error().code, TaskExtensions::TIMEOUT);
  EXPECT_NE(wait.Error().message.find("-5"), std::string::npos) << wait.Error().message;
}

// Success therefore does not prove that the condition held. A caller that depends on it has to
// look again after the wait.
TEST(WaitUntilTest, AConditionThatThrowsEndsTheWaitAsSuccess) {
  Task<void> wait = TaskExtensions::WaitUntil([]() -> bool { throw std::runtime_error("broken"); }, 5);
  ASSERT_TRUE(Finish(wait));
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

// The service's lock waits may be many at once; they must leave the pool free for the request
// that releases them (on a two-core machine the pool has two threads).
TEST(WaitUntilTest, ManyWaitingPollsHoldNoWorkerThread) {
  std::atomic<bool> released{false};
  std::vector<Task<void>> waits;
  // Four polls per worker: a pool of two threads gets eight. If each poll kept its thread while
  // pausing, the job below would find none free, and the flag they all wait for would stay false.
  const size_t count = WorkerPool::Shared().ThreadCount() * 4;
  for (size_t i = 0; i < count; ++i) {
    waits.push_back(TaskExtensions::WaitUntil([&] { return released.load(); }, 2));
  }
  std::this_thread::sleep_for(20ms);
  Task<int> work = Tasks::Run([&] {
    released = true;
    return 1;
  });
  ASSERT_TRUE(work.Wait(kLimit)) << "the pool was held by the polls";
  // The polls read the local flag by reference, so they are waited for before it goes out of
  // scope.
  for (const Task<void>& wait : waits) ASSERT_TRUE(Finish(wait));
}

class FrameRoutineTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    // Names the test's thread as the frame thread, which is where a paused task coroutine is
    // resumed. The last test compares thread ids on that basis.
    MainThreadQueue::SetMainThread();
    host = &NewObject("host").AddComponent<test::Recorder>();
  }
  test::Recorder* host = nullptr;
};

// The mark is set only after the inner routine has ended. It is a plain pointer, so the flag must
// outlive the routine.
Routine RunAndMark(Task<void> task, bool* ended) {
  Routine wait = TaskExtensions::AsFrameRoutine(std::move(task));
  co_await wait;
  *ended = true;
}

TEST_F(FrameRoutineTest, AsFrameRoutineLastsUntilTheTaskCompletes) {
  TaskCompletionSource<void> source;
  RoutineHandle routine = host->StartRoutine(TaskExtensions::AsFrameRoutine(source.GetTask()));
  RunFrames(3);
  EXPECT_TRUE(routine.IsRunning());
  source.SetResult();
  // One frame after the result is set is enough for the routine to notice it and end.
  RunFrames(1);
  EXPECT_FALSE(routine.IsRunning());
}

TEST_F(FrameRoutineTest, AsFrameRoutineOfACompletedTaskEndsOnItsFirstStep) {
  bool ended = false;
  host->StartRoutine(RunAndMark(Task<void>::FromResult(), &ended));
  // No frame has run yet: StartRoutine performs the first step itself, and a completed task is
  // noticed in that step.
  EXPECT_TRUE(ended);
}

TEST_F(FrameRoutineTest, AsFrameRoutineRaisesTheErrorOfAFailedTaskAndNotOfACanceledOne) {
  LogCapture log;
  RoutineHandle failed = host->StartRoutine(
      TaskExtensions::AsFrameRoutine(Task<void>::FromError(TaskError{209, "Invalid session token"})));
  EXPECT_FALSE(failed.IsRunning());
  EXPECT_TRUE(log.Contains("Invalid session token", LogLevel::Error));
  // Clears the first routine's error, so that the count of 0 below speaks for the canceled task
  // alone.
  log.Clear();
  RoutineHandle canceled = host->StartRoutine(TaskExtensions::AsFrameRoutine(Task<void>::FromCanceled()));
  EXPECT_FALSE(canceled.IsRunning());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

Task<std::thread::id> PauseThenTell(std::chrono::milliseconds span) {
  Task<void> pause = TaskExtensions::GetAwaiter(span);
  co_await pause;
  // Read after the pause, so the result is the thread that resumed the coroutine and not the one
  // that called it.
  co_return std::this_thread::get_id();
}

TEST_F(FrameRoutineTest, APauseInATaskCoroutineLastsItsSpanAndResumesOnTheFrameThread) {
  const auto start = Clock::now();
  Task<std::thread::id> paused = PauseThenTell(40ms);
  EXPECT_FALSE(paused.IsCompleted());
  // Frames have to keep running here. Blocking on the task would stop the very thread that must
  // resume it, and the pause would not end.
  while (!paused.IsCompleted() && Clock::now() - start < kLimit) {
    RunFrames(1);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(paused.IsCompletedSuccessfully());
  // The clock was read before the pause began, so the measured time cannot come out shorter than a
  // full 40 ms pause.
  EXPECT_GE(Clock::now() - start, 40ms);
  EXPECT_EQ(paused.Result(), std::this_thread::get_id());
}

}  // namespace
}  // namespace qs
