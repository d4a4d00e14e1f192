// Task, ContinueWith and TaskCompletionSource: completion, continuations, errors, first-wins.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/tasks/task.h"
#include "platform/tasks/task_completion_source.h"

namespace qs {
namespace {

// Drives tasks from both ends: a TaskCompletionSource gives the outcome, while Result, Error, Wait
// or a continuation observes it. The tests first pin down when and on which thread continuations
// run, then use a table of cases to follow errors and cancellation from one task into the next,
// then read pending, empty and failed tasks. The last ones check that the first outcome wins, also
// when threads race. Threads are joined before the plain variables they wrote are checked. The
// limit below bounds the one wait that depends on another thread, so a lost completion fails
// instead of hanging.
constexpr auto TIMEOUT = std::chrono::seconds(10);

TEST(TaskContinuation, RegisteredBeforeCompletionRunsOnTheCompletingThread) {
  TaskCompletionSource<int> source;
  std::thread::id ranOn;
  Task<int> doubled = source.GetTask().ContinueWith([&ranOn](Task<int> t) {
    ranOn = std::this_thread::get_id();
    return t.Result() * 2;
  });
  // The source has no outcome yet, so a completed task here would mean that the lambda ran at
  // registration.
  EXPECT_FALSE(doubled.IsCompleted());

  std::thread::id completer;
  std::thread producer([&] {
    completer = std::this_thread::get_id();
    source.SetResult(21);
  });
  // The continuation runs inside SetResult, so it is over once the thread has ended. The join also
  // makes the writes to ranOn and completer, both plain variables, visible to this thread.
  producer.join();

  ASSERT_TRUE(doubled.IsCompletedSuccessfully());
  EXPECT_EQ(doubled.Result(), 42);
  EXPECT_EQ(ranOn, completer);
}

TEST(TaskContinuation, RegisteredAfterCompletionRunsAtOnceOnTheCaller) {
  std::thread::id ranOn;
  // FromResult gives a task that is already complete, so ContinueWith runs the lambda before it
  // returns. That is why text can be checked below without a wait.
  Task<std::string> text = Task<int>::FromResult(7).ContinueWith([&ranOn](Task<int> t) {
    ranOn = std::this_thread::get_id();
    return std::to_string(t.Result());
  });
  ASSERT_TRUE(text.IsCompletedSuccessfully());
  EXPECT_EQ(text.Result(), "7");
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(TaskContinuation, EveryContinuationRunsOnceInRegistrationOrder) {
  TaskCompletionSource<void> source;
  std::vector<int> order;
  // The index is captured by value because the lambda runs after the loop has ended. The returned
  // tasks are dropped, so a continuation has to run even when nobody keeps its task.
  for (int i = 0; i < 3; ++i) source.GetTask().ContinueWith([&order, i](Task<void>) { order.push_back(i); });
  source.SetResult();
  source.SetResult();  // ignored: no second run
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(TaskContinuation, ChainsThroughVoidAndValueTasks) {
  TaskCompletionSource<void> source;
  Task<int> chain = source.GetTask()
                        .ContinueWith([](Task<void> t) {
                          // A void Result has no value to give, but it throws if the task failed,
                          // which would pass the error down the chain instead of the 5. Here 5
                          // goes on to the next step, which makes it 6.
                          t.Result();
                          return 5;
                        })
                        .ContinueWith([](Task<int> t) { return t.Result() + 1; });
  source.SetResult();
  ASSERT_TRUE(chain.IsCompletedSuccessfully());
  EXPECT_EQ(chain.Result(), 6);
}

// How the task a continuation returns completes, given what the continuation does.
struct ContinuationErrorCase {
  const char* name;
  // Complete from the start in each case, so the continuation has already run when ContinueWith
  // returns and the test needs no wait.
  Task<int> source;
  std::function<int(Task<int>)> continuation;
  // Cancellation is not counted as a fault, so at most one of these two flags is set. With both
  // false the next task succeeded, and code 0 with an empty message is expected.
  bool faulted;
  bool canceled;
  int code;
  std::string message;
};

class ContinuationErrors : public ::testing::TestWithParam<ContinuationErrorCase> {};

TEST_P(ContinuationErrors, PropagateToTheNextTask) {
  const auto& c = GetParam();
  Task<int> next = c.source.ContinueWith(c.continuation);
  ASSERT_TRUE(next.IsCompleted());
  EXPECT_EQ(next.IsFaulted(), c.faulted);
  EXPECT_EQ(next.IsCanceled(), c.canceled);
  // Error can be read after a success too. In the Recovered case 101 is the value of the next
  // task, not its error, so the code here is still 0.
  EXPECT_EQ(next.Error().code, c.code);
  EXPECT_EQ(next.Error().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinuationErrors,
    ::testing::Values(
        // Reading the result of a failed task rethrows its error, code and all.
        ContinuationErrorCase{"ResultOfFailedTask", Task<int>::FromError({209, "Invalid session token"}),
                              [](Task<int> t) { return t.Result(); }, true, false, 209, "Invalid session token"},
        // A continuation may inspect the failure and recover.
        ContinuationErrorCase{"Recovered", Task<int>::FromError({101, "Object not found"}),
                              [](Task<int> t) { return t.IsFaulted() ? t.Error().code : 0; }, false, false, 0, ""},
        ContinuationErrorCase{"ThrowsStdException", Task<int>::FromResult(1),
                              [](Task<int>) -> int { throw std::runtime_error("socket closed"); }, true, false,
                              TaskError::EXCEPTION, "socket closed"},
        ContinuationErrorCase{
            "ThrowsTaskException", Task<int>::FromResult(1),
            [](Task<int>) -> int { throw TaskException(202, "Account already exists for this username."); }, true,
            false, 202, "Account already exists for this username."},
        ContinuationErrorCase{"ResultOfCanceledTask", Task<int>::FromCanceled(), [](Task<int> t) { return t.Result(); },
                              false, true, TaskError::CANCELED, "The task was canceled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TaskResult, ThrowsTheErrorUnlessTheTaskSucceeded) {
  try {
    (void)Task<int>::FromError({141, "Cloud code failed"}).Result();
    FAIL() << "Result of a failed task must throw";
  } catch (const TaskException& e) {
    EXPECT_EQ(e.code(), 141);
    EXPECT_STREQ(e.what(), "Cloud code failed");
  }
  TaskCompletionSource<int> pending;
  // Result does not block on a pending task: it throws, just as it does on an empty one.
  EXPECT_THROW((void)pending.GetTask().Result(), TaskException);
  EXPECT_THROW(Task<void>().Result(), TaskException);
}

TEST(TaskResult, ErrorIsEmptyUnlessFailedOrCanceled) {
  EXPECT_EQ(Task<int>::FromResult(3).Error().code, 0);
  EXPECT_EQ(TaskCompletionSource<int>().GetTask().Error().code, 0);
  EXPECT_EQ(Task<int>().Error().code, 0);
  EXPECT_EQ(Task<void>::FromError({7, "x"}).Error().code, 7);
}

TEST(TaskResult, WaitReturnsFalseWhilePendingAndTrueOnceCompleted) {
  TaskCompletionSource<int> source;
  Task<int> task = source.GetTask();
  EXPECT_FALSE(task.Wait(std::chrono::milliseconds(1)));
  // The lambda holds its own const copy of the source. The copy has to share its state with the
  // original, or the task taken above would never complete and the wait would time out.
  std::thread producer([source] { source.SetResult(9); });
  EXPECT_TRUE(task.Wait(TIMEOUT));
  producer.join();
  EXPECT_EQ(task.Result(), 9);
}

TEST(TaskResult, AnEmptyTaskNeverCompletesNorDoesItsContinuation) {
  Task<int> empty;
  EXPECT_FALSE(empty.IsValid());
  bool ran = false;
  Task<void> next = empty.ContinueWith([&ran](Task<int>) { ran = true; });
  EXPECT_FALSE(empty.IsCompleted());
  EXPECT_FALSE(next.IsCompleted());
  EXPECT_FALSE(ran);
}

TEST(TaskCompletionSourceTest, FirstOutcomeWinsAndLaterOnesReportFalse) {
  {
    TaskCompletionSource<int> s;
    EXPECT_TRUE(s.SetResult(1));
    EXPECT_FALSE(s.SetResult(2));
    EXPECT_FALSE(s.SetError({5, "late"}));
    EXPECT_FALSE(s.SetCanceled());
    EXPECT_EQ(s.GetTask().Result(), 1);
  }
  {
    TaskCompletionSource<int> s;
    EXPECT_TRUE(s.SetError({5, "first"}));
    EXPECT_FALSE(s.SetResult(2));
    EXPECT_FALSE(s.SetError({6, "second"}));
    EXPECT_EQ(s.GetTask().Error().code, 5);
    EXPECT_EQ(s.GetTask().Error().message, "first");
  }
  {
    TaskCompletionSource<void> s;
    EXPECT_TRUE(s.SetCanceled());
    EXPECT_FALSE(s.SetResult());
    EXPECT_TRUE(s.GetTask().IsCanceled());
    EXPECT_FALSE(s.GetTask().IsFaulted());
  }
}

TEST(TaskCompletionSourceTest, ExactlyOneOfManyRacingSettersWins) {
  constexpr int THREADS = 8;
  for (int round = 0; round < 50; ++round) {
    TaskCompletionSource<int> source;
    std::atomic<int> winners{0};
    // Starts outside the indices 0 to 7, so it can't match a result by chance if no setter reports
    // a win.
    std::atomic<int> winner{-1};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; ++i) {
      // The threads spin until all have been started, so that their SetResult calls overlap
      // instead of following the order of creation.
      threads.emplace_back([&, i] {
        while (!go.load()) std::this_thread::yield();
        if (source.SetResult(i)) {
          winners++;
          winner = i;
        }
      });
    }
    go = true;
    for (auto& t : threads) t.join();
    ASSERT_EQ(winners.load(), 1);
    // The stored value has to come from the very thread that was told true: if thread 3 won, the
    // result is 3.
    EXPECT_EQ(source.GetTask().Result(), winner.load());
  }
}

TEST(TaskCompletionSourceTest, ContinuationsRegisteredWhileCompletingEachRunOnce) {
  // Registration races completion: every continuation must run exactly once, either on the
  // completing thread or at once on the registering one.
  for (int round = 0; round < 200; ++round) {
    TaskCompletionSource<int> source;
    std::atomic<int> runs{0};
    std::thread producer([source] { source.SetResult(1); });
    // Each run adds the result, which is 1, so the sum counts the runs: 19 would mean a lost
    // continuation, 21 one that ran twice.
    for (int i = 0; i < 20; ++i) source.GetTask().ContinueWith([&runs](Task<int> t) { runs += t.Result(); });
    producer.join();
    ASSERT_EQ(runs.load(), 20);
  }
}

}  // namespace
}  // namespace qs
