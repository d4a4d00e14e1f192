/*
 * Settles a task's outcome once and hands it to whoever waits. Each setter locks the mutex, gives
 * up unless the status is still Pending, stores any error and passes its lock to Publish, which
 * sets the status, wakes blocked threads and runs the queued continuations on the setter's own
 * thread before the setter returns.
 */
#include "platform/tasks/task_state.h"

#include <string>

#include "platform/device/log.h"

namespace qs::detail {

const TaskError& TaskStateBase::Error() const noexcept {
  static const TaskError none;
  // While the task is Pending another thread may be writing error_, so it is handed out only once
  // the status shows it is final.
  return Status() == TaskStatus::Faulted || Status() == TaskStatus::Canceled ? error_ : none;
}

bool TaskStateBase::SetError(TaskError error) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (Status() != TaskStatus::Pending) return false;
  error_ = std::move(error);
  Publish(lock, TaskStatus::Faulted);
  return true;
}

bool TaskStateBase::SetCanceled() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (Status() != TaskStatus::Pending) return false;
  error_ = TaskError{TaskError::CANCELED, "The task was canceled"};
  Publish(lock, TaskStatus::Canceled);
  return true;
}

bool TaskStateBase::SetFromException(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const TaskException& e) {
    if (e.code() == TaskError::CANCELED) return SetCanceled();
    return SetError(e.error());
  } catch (const std::exception& e) {
    return SetError(TaskError{TaskError::EXCEPTION, e.what()});
  } catch (...) {
    return SetError(TaskError{TaskError::EXCEPTION, "Unknown exception"});
  }
}

bool TaskStateBase::AddContinuation(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Checked under the mutex that Publish holds while it changes the status, so fn is either queued
  // in time to run or refused, never lost.
  if (Status() != TaskStatus::Pending) return false;
  continuations_.push_back(std::move(fn));
  return true;
}

bool TaskStateBase::Wait(std::chrono::nanoseconds timeout) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return done_.wait_for(lock, timeout, [this] { return Status() != TaskStatus::Pending; });
}

void TaskStateBase::ThrowUnlessSucceeded() const {
  switch (Status()) {
    case TaskStatus::Succeeded: return;
    case TaskStatus::Pending: throw TaskException(TaskError::EXCEPTION, "The task has not completed");
    case TaskStatus::Faulted:
    case TaskStatus::Canceled: throw TaskException(error_);
  }
}

void TaskStateBase::Publish(std::unique_lock<std::mutex>& lock, TaskStatus status) {
  status_.store(status, std::memory_order_release);
  // The list is taken and the mutex released before anything runs, because a continuation may call
  // back into this state and the mutex is not recursive.
  auto continuations = std::move(continuations_);
  continuations_.clear();
  lock.unlock();
  done_.notify_all();
  for (auto& fn : continuations) {
    // Continuations built by ContinueWith catch their own exceptions; this guards the rest so
    // one bad continuation cannot skip the others.
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Task continuation failed: ") + e.what());
    } catch (...) {
      Log::Error("Task continuation failed with an unknown exception");
    }
  }
}

}  // namespace qs::detail
