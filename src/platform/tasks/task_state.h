// The completion state that a task's copies and its completion source share. Internal to
// platform/tasks; game code uses Task, TaskCompletionSource and Tasks.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/task_error.h"

namespace qs::detail {

enum class TaskStatus : int { Pending, Succeeded, Faulted, Canceled };

// Outcome, waiters and continuations of one task. The outcome is written once, under the
// mutex; after that it never changes, so completed tasks are read without locking.
class TaskStateBase {
 public:
  TaskStateBase() = default;
  TaskStateBase(const TaskStateBase&) = delete;
  TaskStateBase& operator=(const TaskStateBase&) = delete;

  TaskStatus Status() const noexcept { return status_.load(std::memory_order_acquire); }
  bool IsCompleted() const noexcept { return Status() != TaskStatus::Pending; }
  // The failure or cancellation; an empty error (code 0) otherwise.
  const TaskError& Error() const noexcept;

  // Each Set... completes the task unless it has already completed (then false, ignored).
  bool SetError(TaskError error);
  bool SetCanceled();
  // Completes from an exception: TaskException keeps its error (CANCELED cancels), anything
  // else fails with code EXCEPTION and the exception's text.
  bool SetFromException(std::exception_ptr exception);

  // Queues fn to run on the completing thread; false (fn not kept) if already completed.
  bool AddContinuation(std::function<void()> fn);
  // Blocks until completed or the timeout passes; true when completed.
  bool Wait(std::chrono::nanoseconds timeout) const;
  // Throws TaskException unless the task succeeded.
  void ThrowUnlessSucceeded() const;

 protected:
  // Publishes an outcome already stored under `lock`, wakes waiters, runs continuations.
  void Publish(std::unique_lock<std::mutex>& lock, TaskStatus status);

  mutable std::mutex mutex_;

 private:
  mutable std::condition_variable done_;
  std::atomic<TaskStatus> status_{TaskStatus::Pending};
  TaskError error_;
  std::vector<std::function<void()>> continuations_;
};

template <class T>
class TaskState : public TaskStateBase {
 public:
  bool SetResult(T value) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (Status() != TaskStatus::Pending) return false;
    value_.emplace(std::move(value));
    Publish(lock, TaskStatus::Succeeded);
    return true;
  }
  const T& Value() const {
    ThrowUnlessSucceeded();
    return *value_;
  }

 private:
  std::optional<T> value_;
};

template <>
class TaskState<void> : public TaskStateBase {
 public:
  bool SetResult() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (Status() != TaskStatus::Pending) return false;
    Publish(lock, TaskStatus::Succeeded);
    return true;
  }
  void Value() const { ThrowUnlessSucceeded(); }
};

// Runs fn(args...) and completes `state` with its result or its exception.
template <class T, class F, class... Args>
void Fulfil(TaskState<T>& state, F& fn, Args&&... args) {
  try {
    if constexpr (std::is_void_v<T>) {
      std::invoke(fn, std::forward<Args>(args)...);
      state.SetResult();
    } else {
      state.SetResult(std::invoke(fn, std::forward<Args>(args)...));
    }
  } catch (...) {
    state.SetFromException(std::current_exception());
  }
}

}  // namespace qs::detail
