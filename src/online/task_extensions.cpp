#include "online/task_extensions.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "platform/tasks/task_completion_source.h"
#include "platform/tasks/tasks.h"

namespace qs {
namespace {

// One poll: checks on a worker, then waits on the timer until the next check.
struct Poll {
  std::function<bool()> condition;
  int frequency = 25;
  TaskCompletionSource<void> done;
  std::atomic<bool> stopped{false};  // the wait timed out: no more checks
};

void Check(const std::shared_ptr<Poll>& poll) {
  if (poll->stopped) return;
  bool finished = true;
  try {
    finished = poll->condition();
  } catch (...) {
    // A condition that fails has finished the poll; its error is not passed on.
  }
  if (finished) {
    poll->done.SetResult();
    return;
  }
  Tasks::Delay(poll->frequency).ContinueWith([poll](const Task<void>& delay) {
    if (delay.IsCompletedSuccessfully()) {
      Check(poll);
    } else {
      poll->done.SetError(delay.Error());  // the timer has stopped (the program ends)
    }
  });
}

Task<void> Wait(std::function<bool()> condition, int frequency, int timeout) {
  auto poll = std::make_shared<Poll>();
  poll->condition = std::move(condition);
  poll->frequency = std::max(frequency, 1);
  Task<void> polled = poll->done.GetTask();
  Task<void> delay = Tasks::Delay(timeout);
  Task<void> started = Tasks::Run([poll] { Check(poll); });
  if (started.IsFaulted()) return started;  // no worker pool left

  TaskCompletionSource<void> result;
  Tasks::WhenAny({polled, delay}).ContinueWith([result, poll, delay](const Task<Task<void>>& first) {
    const Task<void>& winner = first.Result();
    if (winner.state() != delay.state()) {
      if (winner.IsCompletedSuccessfully()) {
        result.SetResult();
      } else {
        result.SetError(winner.Error());
      }
      return;
    }
    poll->stopped = true;
    if (delay.IsFaulted()) {
      result.SetError(delay.Error());  // a bad timeout argument
    } else {
      result.SetError(TaskError{TaskExtensions::TIMEOUT, "The wait timed out"});
    }
  });
  return result.GetTask();
}

}  // namespace

Task<void> TaskExtensions::WaitUntil(std::function<bool()> condition, int frequency, int timeout) {
  return Wait(std::move(condition), frequency, timeout);
}

Task<void> TaskExtensions::WaitWhile(std::function<bool()> condition, int frequency, int timeout) {
  return Wait([condition = std::move(condition)] { return !condition(); }, frequency, timeout);
}

Routine TaskExtensions::AsFrameRoutine(Task<void> task) {
  while (!task.IsCompleted()) co_await NextFrame{};
  if (task.IsFaulted()) throw TaskException(task.Error());
}

Task<void> TaskExtensions::GetAwaiter(std::chrono::milliseconds span) { return Tasks::Delay(span); }

}  // namespace qs
