// Tasks as coroutines: co_return, errors through co_await, and where an awaiting coroutine
// resumes (through MainThreadQueue on the main thread, inline elsewhere).
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/tasks/main_thread_queue.h"
#include "platform/tasks/tasks.h"

namespace qs {
namespace {

// An upper bound only: a completion that gets lost fails the test instead of hanging it.
constexpr auto TIMEOUT = std::chrono::seconds(10);

// Drains the main-thread queue until `done` holds or the timeout passes.
template <class Pred>
bool DrainUntil(Pred done) {
  auto end = std::chrono::steady_clock::now() + TIMEOUT;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    // Drain returns how many entries it ran. When there were none, the thread gives way so that
    // the workers can get on.
    if (MainThreadQueue::Drain() == 0) std::this_thread::yield();
  }
  return true;
}

// The test thread plays the frame-loop thread.
class TaskCoroutine : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadQueue::SetMainThread();
    // Clears whatever an earlier test left behind, since some tests count the pending entries
    // exactly.
    MainThreadQueue::Drain();
  }
  void TearDown() override { MainThreadQueue::Drain(); }
};

Task<int> Immediate(int v, bool* started) {
  *started = true;
  co_return v;
}

// The task is taken by value, so the coroutine's frame holds its own handle across the wait. That
// is what lets callers pass temporaries, as in AddOne(AddOne(failing)).
Task<int> AddOne(Task<int> inner) {
  int v = co_await inner;
  co_return v + 1;
}

// Records the thread before and after its wait.
Task<int> AddOneNoting(Task<int> inner, std::thread::id* before, std::thread::id* after) {
  *before = std::this_thread::get_id();
  int v = co_await inner;
  *after = std::this_thread::get_id();
  co_return v + 1;
}

// Turns a failed wait into an ordinary result: the error's code, or 0 if the awaited task
// succeeded.
Task<int> CodeOfFailure(Task<int> inner) {
  try {
    co_await inner;
  } catch (const TaskException& e) {
    co_return e.code();
  }
  co_return 0;
}

Task<void> Throws(std::function<void()> thrower) {
  // The awaited task is already complete, so there is no suspension and thrower runs inside the
  // call to Throws. The co_await also makes this function a coroutine, so that what escapes ends
  // up in its task and not at the caller.
  co_await Task<void>::FromResult();
  thrower();
}

TEST_F(TaskCoroutine, StartsEagerlyAndCompletesWithoutWaiting) {
  bool started = false;
  Task<int> t = Immediate(4, &started);
  EXPECT_TRUE(started);
  ASSERT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(t.Result(), 4);
  // An already completed task is not waited for, not even on the main thread.
  Task<int> next = AddOne(t);
  ASSERT_TRUE(next.IsCompletedSuccessfully());
  EXPECT_EQ(next.Result(), 5);
}

TEST_F(TaskCoroutine, ResumesOnTheMainThreadOnlyWhenTheQueueIsDrained) {
  TaskCompletionSource<void> gate;
  // The worker is held at the gate so that the await below is sure to find an unfinished task. The
  // gate is captured by value, and its copies share one state.
  Task<int> work = Tasks::Run([gate] {
    gate.GetTask().Wait(TIMEOUT);
    return 41;
  });
  std::thread::id before, after;
  Task<int> op = AddOneNoting(work, &before, &after);
  EXPECT_FALSE(op.IsCompleted());

  gate.SetResult();
  ASSERT_TRUE(work.Wait(TIMEOUT));
  // The worker posts the resumption after completing; wait for it without draining.
  auto end = std::chrono::steady_clock::now() + TIMEOUT;
  while (MainThreadQueue::PendingCount() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
  ASSERT_EQ(MainThreadQueue::PendingCount(), 1u);
  // The awaited value is ready and the resumption is queued, but the coroutine stays suspended
  // until this thread drains.
  EXPECT_FALSE(op.IsCompleted());

  EXPECT_EQ(MainThreadQueue::Drain(), 1u);
  ASSERT_TRUE(op.IsCompletedSuccessfully());
  EXPECT_EQ(op.Result(), 42);
  EXPECT_EQ(before, std::this_thread::get_id());
  EXPECT_EQ(after, std::this_thread::get_id());
}

TEST_F(TaskCoroutine, OffTheMainThreadResumesInlineOnTheCompletingThread) {
  TaskCompletionSource<int> source;
  std::thread::id before, after, completer;
  Task<int> op;
  // The coroutine begins on a thread that is not the main one and suspends there. That thread then
  // ends, so the resumption cannot depend on it; joining it also makes op readable here.
  std::thread starter([&] { op = AddOneNoting(source.GetTask(), &before, &after); });
  starter.join();
  EXPECT_FALSE(op.IsCompleted());

  std::thread producer([&] {
    completer = std::this_thread::get_id();
    source.SetResult(1);
  });
  producer.join();
  // No drain needed: the coroutine already ran to its end inside SetResult.
  ASSERT_TRUE(op.IsCompletedSuccessfully());
  EXPECT_EQ(op.Result(), 2);
  EXPECT_EQ(after, completer);
  EXPECT_NE(before, std::this_thread::get_id());  // (ids of joined threads are reused)
  EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

TEST_F(TaskCoroutine, AFailedAwaitThrowsTaskExceptionInsideTheCoroutine) {
  TaskCompletionSource<int> source;
  Task<int> code = CodeOfFailure(source.GetTask());
  std::thread producer([source] { source.SetError({209, "Invalid session token"}); });
  producer.join();
  // The await began on the main thread, so although another thread sets the error, the catch block
  // runs only once the queue is drained.
  ASSERT_TRUE(DrainUntil([&] { return code.IsCompleted(); }));
  ASSERT_TRUE(code.IsCompletedSuccessfully());
  EXPECT_EQ(code.Result(), 209);

  // Neither call needs a drain. A canceled task throws with the code CANCELED, while a
  // default-made task, which has no source behind it, gives EXCEPTION.
  EXPECT_EQ(CodeOfFailure(Task<int>::FromCanceled()).Result(), TaskError::CANCELED);
  EXPECT_EQ(CodeOfFailure(Task<int>()).Result(), TaskError::EXCEPTION);
}

TEST_F(TaskCoroutine, AnUncaughtFailurePassesUpThroughEveryAwaitingCoroutine) {
  Task<int> failing = Tasks::Run([]() -> int { throw TaskException(101, "Object not found"); });
  // Two coroutines wait in a chain. The exception leaves each at its co_await, so neither adds its
  // 1, and the code and message arrive unchanged.
  Task<int> outer = AddOne(AddOne(failing));
  ASSERT_TRUE(DrainUntil([&] { return outer.IsCompleted(); }));
  ASSERT_TRUE(outer.IsFaulted());
  EXPECT_EQ(outer.Error().code, 101);
  EXPECT_EQ(outer.Error().message, "Object not found");
}

struct EscapeCase {
  const char* name;
  std::function<void()> thrower;
  bool canceled;
  int code;
  std::string message;
};

class EscapingException : public TaskCoroutine, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapingException, CompletesTheCoroutinesTask) {
  const auto& c = GetParam();
  Task<void> t = Throws(c.thrower);
  ASSERT_TRUE(t.IsCompleted());
  // Canceled and faulted exclude each other. A canceled task still answers Error(), but with a
  // fixed text: the "stop" that was thrown does not survive.
  EXPECT_EQ(t.IsCanceled(), c.canceled);
  EXPECT_EQ(t.IsFaulted(), !c.canceled);
  EXPECT_EQ(t.Error().code, c.code);
  EXPECT_EQ(t.Error().message, c.message);
}

// The last argument names each instance after its case. GoogleTest requires such names to be
// unique and free of spaces, which is why they are run together.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapingException,
    ::testing::Values(EscapeCase{"TaskExceptionKeepsItsCode",
                                 [] { throw TaskException(202, "Account already exists for this username."); }, false,
                                 202, "Account already exists for this username."},
                      EscapeCase{"OtherExceptionsGetMinusOne", [] { throw std::runtime_error("bad reply"); }, false,
                                 TaskError::EXCEPTION, "bad reply"},
                      EscapeCase{"UnknownExceptions", [] { throw 3; }, false, TaskError::EXCEPTION,
                                 "Unknown exception"},
                      EscapeCase{"CancellationCancels", [] { throw TaskException(TaskError::CANCELED, "stop"); }, true,
                                 TaskError::CANCELED, "The task was canceled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskCoroutine, SeveralCoroutinesAwaitingOneTaskAllResume) {
  TaskCompletionSource<int> source;
  Task<int> a = AddOne(source.GetTask());
  Task<int> b = AddOne(source.GetTask());
  source.SetResult(10);
  EXPECT_FALSE(a.IsCompleted());  // set on the main thread: resumption still waits for the drain
  ASSERT_TRUE(DrainUntil([&] { return a.IsCompleted() && b.IsCompleted(); }));
  EXPECT_EQ(a.Result(), 11);
  EXPECT_EQ(b.Result(), 11);
}

TEST_F(TaskCoroutine, ALoopOfWaitsEndsOnTheMainThread) {
  // The shape of an online operation: several backend waits in a row, each resuming here.
  auto op = [](int rounds) -> Task<int> {
    int sum = 0;
    for (int i = 0; i < rounds; ++i) {
      Task<int> step = Tasks::Run([i] { return i; });  // named: see the note in routine.h
      sum += co_await step;
      // Throwing here faults the operation's task, so a resumption on the wrong thread shows up in
      // the assertion on success together with this message.
      if (!MainThreadQueue::IsMainThread()) throw std::runtime_error("resumed off the main thread");
    }
    co_return sum;
  };
  Task<int> t = op(20);
  ASSERT_TRUE(DrainUntil([&] { return t.IsCompleted(); }));
  ASSERT_TRUE(t.IsCompletedSuccessfully()) << t.Error().message;
  // The rounds return 0 to 19, which add up to 190.
  EXPECT_EQ(t.Result(), 190);
}

}  // namespace
}  // namespace qs
