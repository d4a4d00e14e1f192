// Worker pool, Tasks::Run, Delay, WhenAny and WhenAll, and the delay timer's ordering.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/tasks/delay_timer.h"
#include "platform/tasks/tasks.h"
#include "platform/tasks/worker_pool.h"

namespace qs {
namespace {

constexpr auto TIMEOUT = std::chrono::seconds(30);

TEST(WorkerPoolTest, SharedPoolHasAtLeastTwoThreads) {
  EXPECT_GE(WorkerPool::Shared().ThreadCount(), 2u);
  // The test's own thread does not belong to the pool, so a true answer in the next test can only
  // come from work that really moved to a worker.
  EXPECT_FALSE(WorkerPool::Shared().IsWorkerThread());
}

TEST(TasksRun, RunsOnAWorkerThread) {
  Task<bool> onWorker = Tasks::Run([] { return WorkerPool::Shared().IsWorkerThread(); });
  ASSERT_TRUE(onWorker.Wait(TIMEOUT));
  EXPECT_TRUE(onWorker.Result());
}

TEST(TasksRun, ExceptionsFailTheTask) {
  // The return type is spelled out because a lambda that only throws would otherwise be deduced as
  // void and give a Task<void>.
  Task<int> plain = Tasks::Run([]() -> int { throw std::runtime_error("disk full"); });
  Task<void> coded = Tasks::Run([] { throw TaskException(209, "Invalid session token"); });
  // Wait returns true for a failed task as well: it reports that the task has ended, not that it
  // went well.
  ASSERT_TRUE(plain.Wait(TIMEOUT));
  ASSERT_TRUE(coded.Wait(TIMEOUT));
  EXPECT_TRUE(plain.IsFaulted());
  EXPECT_EQ(plain.Error().code, TaskError::EXCEPTION);
  EXPECT_EQ(plain.Error().message, "disk full");
  EXPECT_EQ(coded.Error().code, 209);
  EXPECT_EQ(coded.Error().message, "Invalid session token");
}

TEST(TasksRun, TenThousandSmallTasksAllCompleteWithTheRightSum) {
  constexpr int N = 10000;
  std::vector<Task<int64_t>> tasks;
  tasks.reserve(N);
  // A second sum, built up by the continuations and independent of WhenAll, so that a continuation
  // lost or run twice would show.
  std::atomic<int64_t> viaContinuations{0};
  std::atomic<int> left{N};
  TaskCompletionSource<void> allContinued;
  for (int i = 1; i <= N; ++i) {
    tasks.push_back(Tasks::Run([i] { return static_cast<int64_t>(i); }));
    // Registered while workers complete tasks: races registration against completion.
    tasks.back().ContinueWith([&, allContinued](Task<int64_t> t) {
      viaContinuations += t.Result();
      // The decrement is atomic, so exactly one continuation sees zero. The source is captured by
      // value, which keeps this callback's own handle to it while the test thread wakes and moves
      // on.
      if (--left == 0) allContinued.SetResult();
    });
  }
  Task<std::vector<int64_t>> all = Tasks::WhenAll(tasks);
  ASSERT_TRUE(all.Wait(TIMEOUT));
  // WhenAll covers the tasks but not their continuations, which may still be adding to
  // viaContinuations; hence the second wait.
  ASSERT_TRUE(allContinued.GetTask().Wait(TIMEOUT));
  int64_t sum = 0;
  for (int64_t v : all.Result()) sum += v;
  // For N = 10000 this is 50005000.
  constexpr int64_t expected = int64_t{N} * (N + 1) / 2;
  EXPECT_EQ(sum, expected);
  EXPECT_EQ(viaContinuations.load(), expected);
  EXPECT_EQ(all.Result().front(), 1);
  EXPECT_EQ(all.Result().back(), N);
}

TEST(WorkerPoolTest, StopFinishesRunningWorkDropsQueuedWorkAndRefusesMore) {
  // A pool of its own, since Stop is final and the shared pool is needed by other tests.
  WorkerPool pool(2);
  TaskCompletionSource<void> release;
  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::atomic<bool> queuedRan{false};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pool.Post([&, release] {
      started++;
      release.GetTask().Wait(TIMEOUT);
      finished++;
    }));
  }
  auto end = std::chrono::steady_clock::now() + TIMEOUT;
  while (started < 2 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  // Both workers must be inside their callbacks before the next Post, or a free one could run it
  // and set queuedRan.
  ASSERT_EQ(started.load(), 2);
  ASSERT_TRUE(pool.Post([&] { queuedRan = true; }));  // both workers are busy: this one waits

  // Stop waits for running work, and that work waits for release, so calling it on this thread
  // would block the line that sets release.
  std::thread stopper([&] { pool.Stop(); });
  // Stop refuses new work as soon as it has begun; until then the probes are queued and
  // dropped with the rest.
  while (pool.Post([] {}) && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  // Released only after a Post has been refused, in other words once Stop has begun; an earlier
  // release could let a worker take the queued callback.
  release.SetResult();
  stopper.join();

  EXPECT_EQ(finished.load(), 2);
  EXPECT_FALSE(queuedRan.load());
  EXPECT_FALSE(pool.Post([] {}));
}

TEST(TasksDelay, CompletesNoEarlierThanAsked) {
  for (int ms : {1, 15, 60}) {
    // Read before the delay is created, so the measured time cannot come out shorter than the
    // delay itself. Only the lower bound is checked, as a busy machine may wake late.
    auto start = std::chrono::steady_clock::now();
    Task<void> d = Tasks::Delay(ms);
    ASSERT_TRUE(d.Wait(TIMEOUT));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(ms)) << ms << " ms";
    EXPECT_TRUE(d.IsCompletedSuccessfully());
  }
}

TEST(TasksDelay, ZeroForeverAndInvalidValues) {
  EXPECT_TRUE(Tasks::Delay(0).IsCompletedSuccessfully());
  EXPECT_TRUE(Tasks::Delay(std::chrono::milliseconds(0)).IsCompletedSuccessfully());

  // Three special cases: 0 is complete on return, -1 never completes, and any other negative
  // value, here -2, gives a task that has already failed.
  Task<void> forever = Tasks::Delay(-1);
  EXPECT_FALSE(forever.IsCompleted());
  EXPECT_FALSE(forever.Wait(std::chrono::milliseconds(20)));

  Task<void> bad = Tasks::Delay(-2);
  ASSERT_TRUE(bad.IsFaulted());
  EXPECT_EQ(bad.Error().code, TaskError::EXCEPTION);
}

TEST(DelayTimerTest, FiresInDueOrderWhateverTheOrderAsked) {
  // One worker runs the callbacks in the order the timer hands them over, so the recorded
  // order is the timer's, not a race between workers.
  WorkerPool pool(1);
  DelayTimer timer(pool);
  std::mutex mutex;
  std::vector<char> order;
  TaskCompletionSource<void> done;
  auto record = [&](char c) {
    return [&, c, done] {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(c);
      // The fourth callback lets the test go on while it still holds the mutex, so the test must
      // take the mutex too before it reads the order.
      if (order.size() == 4) done.SetResult();
    };
  };
  auto now = std::chrono::steady_clock::now();
  // Asked for as d, b, c, a but due at 60, 20, 20 and 0 ms, so sorting by due time gives a, then b
  // and c, then d.
  timer.At(now + std::chrono::milliseconds(60), record('d'));
  timer.At(now + std::chrono::milliseconds(20), record('b'));
  timer.At(now + std::chrono::milliseconds(20), record('c'));  // same time: order asked
  timer.At(now, record('a'));
  ASSERT_TRUE(done.GetTask().Wait(TIMEOUT));
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(std::string(order.begin(), order.end()), "abcd");
}

TEST(DelayTimerTest, StopDropsWhatIsNotDue) {
  WorkerPool pool(1);
  DelayTimer timer(pool);
  std::atomic<bool> ran{false};
  ASSERT_TRUE(timer.At(std::chrono::steady_clock::now() + std::chrono::hours(1), [&] { ran = true; }));
  timer.Stop();
  EXPECT_FALSE(timer.At(std::chrono::steady_clock::now(), [&] { ran = true; }));
  // Stopping the pool first makes sure that no callback can still be on its way when ran is read.
  pool.Stop();
  EXPECT_FALSE(ran.load());
}

TEST(TasksWhenAny, CompletesWithTheFastOneWhileTheSlowOneStillRuns) {
  TaskCompletionSource<void> releaseSlow;
  Task<int> slow = Tasks::Run([releaseSlow] {
    releaseSlow.GetTask().Wait(TIMEOUT);
    return 1;
  });
  Task<int> fast = Tasks::Run([] { return 2; });
  // The result is the winning task itself, not its value, hence the double Result() below.
  Task<Task<int>> first = Tasks::WhenAny({slow, fast});
  ASSERT_TRUE(first.Wait(TIMEOUT));
  EXPECT_EQ(first.Result().Result(), 2);
  EXPECT_FALSE(slow.IsCompleted());
  releaseSlow.SetResult();
  ASSERT_TRUE(slow.Wait(TIMEOUT));
  EXPECT_EQ(first.Result().Result(), 2);  // a later completion changes nothing
}

TEST(TasksWhenAny, AFailedTaskCanBeTheFirst) {
  // The shape of a wait with a time-out: a poll that never ends against a delay.
  Task<void> poll = Tasks::Delay(-1);
  Task<void> failing = Tasks::Run([] { throw TaskException(124, "Timed out"); });
  Task<Task<void>> first = Tasks::WhenAny({poll, failing});
  ASSERT_TRUE(first.Wait(TIMEOUT));
  // The outer task succeeds even though the winner failed: it only says which one ended first, and
  // the error has to be read from the inner task.
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_TRUE(first.Result().IsFaulted());
  EXPECT_EQ(first.Result().Error().code, 124);
}

TEST(TasksWhenAny, AlreadyCompletedTaskWinsAtOnceAndNoTasksFail) {
  // The first entry has no result yet, so the second wins despite its later place, and no waiting
  // is needed.
  Task<Task<int>> first = Tasks::WhenAny({TaskCompletionSource<int>().GetTask(), Task<int>::FromResult(3)});
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  EXPECT_EQ(first.Result().Result(), 3);
  // An empty list has no first task to give, so the result is a failure; WhenAll with an empty
  // list, in contrast, succeeds.
  EXPECT_TRUE(Tasks::WhenAny(std::vector<Task<int>>{}).IsFaulted());
}

TEST(TasksWhenAll, OutcomesCombineInOrder) {
  // Values keep the order of the list, not of completion: the 2 is there from the start and still
  // comes second.
  Task<std::vector<int>> values = Tasks::WhenAll({Tasks::Run([] { return 1; }), Task<int>::FromResult(2)});
  ASSERT_TRUE(values.Wait(TIMEOUT));
  EXPECT_EQ(values.Result(), (std::vector<int>{1, 2}));

  Task<void> failed = Tasks::WhenAll(
      {Task<void>::FromCanceled(), Task<void>::FromError({3, "third"}), Task<void>::FromError({4, "fourth"})});
  ASSERT_TRUE(failed.IsFaulted());  // a failure outranks a cancellation
  // Of the two failures, the one earlier in the list is reported.
  EXPECT_EQ(failed.Error().code, 3);

  EXPECT_TRUE(Tasks::WhenAll({Task<void>::FromResult(), Task<void>::FromCanceled()}).IsCanceled());
  EXPECT_TRUE(Tasks::WhenAll(std::vector<Task<int>>{}).IsCompletedSuccessfully());
}

TEST(TasksWhenAll, WaitsForTheLastOne) {
  TaskCompletionSource<int> last;
  Task<std::vector<int>> all = Tasks::WhenAll({Task<int>::FromResult(1), last.GetTask()});
  EXPECT_FALSE(all.IsCompleted());
  last.SetResult(5);
  // No Wait is needed: the combined task completes inside the SetResult call that delivers the
  // last value.
  ASSERT_TRUE(all.IsCompletedSuccessfully());
  EXPECT_EQ(all.Result(), (std::vector<int>{1, 5}));
}

}  // namespace
}  // namespace qs
