// Task<T>: the outcome of asynchronous work (a value, a TaskError, or a cancellation) that
// continuations and coroutines wait for. Copies share one thread-safe completion state.
//
// A Task<T> is also a coroutine type, started eagerly (it runs until its first wait):
//
//   Task<int> FetchBest() {
//     Reply reply = co_await backend.Query(...);  // resumes on the frame-loop thread
//     co_return reply.score;
//   }
//
// `co_await task` in a Task coroutine that runs on the main thread resumes through
// MainThreadQueue (so game state is only touched there); on any other thread it resumes
// inline on the thread that completes the awaited task. In a frame Routine it resumes in the
// frame loop's posted-continuations phase. A task that has already completed is not waited
// for. Awaiting a failed or canceled task throws TaskException; an exception escaping a Task
// coroutine fails its task.
//
// A coroutine that awaits a task which never completes is never resumed and keeps its frame.
#pragma once

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include "platform/compat/std_compat.h"  // <coroutine>, or its older form

#include "platform/loop/routine.h"
#include "platform/tasks/task_error.h"
#include "platform/tasks/task_state.h"

namespace qs {

template <class T>
class Task;

namespace detail {

// Suspends the coroutine h until `awaited` completes, resuming it as described above;
// false when `awaited` has completed meanwhile (the caller goes on at once).
bool SuspendUntilCompleted(TaskStateBase& awaited, std::coroutine_handle<> h);
// Suspends the running frame routine (at h) until `awaited` completes.
void SuspendRoutineUntilCompleted(TaskStateBase& awaited, std::coroutine_handle<> h);

// What `co_await task` uses, in Task coroutines and in frame routines alike.
template <class T>
struct TaskAwaiter {
  std::shared_ptr<TaskState<T>> state;

  bool await_ready() const noexcept { return !state || state->IsCompleted(); }
  template <class Promise>
  bool await_suspend(std::coroutine_handle<Promise> h) {
    if constexpr (std::is_same_v<Promise, Routine::promise_type>) {
      SuspendRoutineUntilCompleted(*state, h);
      return true;
    } else {
      return SuspendUntilCompleted(*state, h);
    }
  }
  // A copy of the value: several coroutines may await the same task.
  T await_resume() const {
    if (!state) throw TaskException(TaskError::EXCEPTION, "Awaited an empty task");
    return state->Value();
  }
};

// What Task<T> and Task<void> share.
template <class T>
class TaskBase {
 public:
  // A default-constructed task has no state and never completes.
  bool IsValid() const noexcept { return state_ != nullptr; }
  bool IsCompleted() const noexcept { return state_ && state_->IsCompleted(); }
  bool IsCompletedSuccessfully() const noexcept { return Is(TaskStatus::Succeeded); }
  bool IsFaulted() const noexcept { return Is(TaskStatus::Faulted); }
  bool IsCanceled() const noexcept { return Is(TaskStatus::Canceled); }
  // The failure (or CANCELED); an empty error (code 0) while pending or after success.
  const TaskError& Error() const noexcept;

  // Blocks the calling thread until the task completes or the timeout passes; true when
  // completed. Never on the main thread for work that needs the main thread to finish.
  bool Wait(std::chrono::milliseconds timeout) const { return state_ && state_->Wait(timeout); }

  // Runs fn(task) when this task completes (on the completing thread), or at once when it
  // already has. Returns a task of fn's result; an exception in fn fails that task.
  template <class F>
  auto ContinueWith(F fn) const -> Task<std::invoke_result_t<F&, Task<T>>>;

  TaskAwaiter<T> operator co_await() const noexcept { return TaskAwaiter<T>{state_}; }

  const std::shared_ptr<TaskState<T>>& state() const noexcept { return state_; }

 protected:
  TaskBase() = default;
  explicit TaskBase(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}

  bool Is(TaskStatus status) const noexcept { return state_ && state_->Status() == status; }

  std::shared_ptr<TaskState<T>> state_;
};

// What Error() returns for an empty task.
const TaskError& EmptyTaskError() noexcept;

// Completes `state` from the coroutine's outcome. The frame is destroyed first, so the
// coroutine's locals are gone before any continuation runs.
template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::exception_ptr exception;

  std::suspend_never initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> h) noexcept {
      auto finish = h.promise().TakeOutcome();
      h.destroy();
      finish();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { exception = std::current_exception(); }
};

// The coroutine side of Task<T> and Task<void>.
template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  std::optional<T> value;

  Task<T> get_return_object();
  void return_value(T v) { value.emplace(std::move(v)); }
  auto TakeOutcome() {
    return [state = std::move(this->state), exception = this->exception, value = std::move(value)]() mutable {
      if (exception) {
        state->SetFromException(exception);
      } else {
        state->SetResult(std::move(*value));
      }
    };
  }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() noexcept {}
  auto TakeOutcome() {
    return [state = std::move(this->state), exception = this->exception] {
      if (exception) {
        state->SetFromException(exception);
      } else {
        state->SetResult();
      }
    };
  }
};

}  // namespace detail

template <class T>
class Task : public detail::TaskBase<T> {
 public:
  using promise_type = detail::TaskPromise<T>;
  using ValueType = T;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<T>> state) : detail::TaskBase<T>(std::move(state)) {}

  // The value of a task that succeeded; throws TaskException otherwise (its error when it
  // failed, so a Result read on a failed task reports why).
  const T& Result() const {
    if (!this->state_) throw TaskException(TaskError::EXCEPTION, "Result of an empty task");
    return this->state_->Value();
  }

  static Task FromResult(T value) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetResult(std::move(value));
    return Task(std::move(state));
  }
  static Task FromError(TaskError error) {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetError(std::move(error));
    return Task(std::move(state));
  }
  static Task FromCanceled() {
    auto state = std::make_shared<detail::TaskState<T>>();
    state->SetCanceled();
    return Task(std::move(state));
  }
};

template <>
class Task<void> : public detail::TaskBase<void> {
 public:
  using promise_type = detail::TaskPromise<void>;
  using ValueType = void;

  Task() = default;
  explicit Task(std::shared_ptr<detail::TaskState<void>> state) : detail::TaskBase<void>(std::move(state)) {}

  // Throws TaskException unless the task succeeded.
  void Result() const {
    if (!state_) throw TaskException(TaskError::EXCEPTION, "Result of an empty task");
    state_->Value();
  }

  static Task FromResult() {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->SetResult();
    return Task(std::move(state));
  }
  static Task FromError(TaskError error) {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->SetError(std::move(error));
    return Task(std::move(state));
  }
  static Task FromCanceled() {
    auto state = std::make_shared<detail::TaskState<void>>();
    state->SetCanceled();
    return Task(std::move(state));
  }
};

namespace detail {

template <class T>
const TaskError& TaskBase<T>::Error() const noexcept {
  return state_ ? state_->Error() : EmptyTaskError();
}

template <class T>
template <class F>
auto TaskBase<T>::ContinueWith(F fn) const -> Task<std::invoke_result_t<F&, Task<T>>> {
  using R = std::invoke_result_t<F&, Task<T>>;
  auto next = std::make_shared<TaskState<R>>();
  if (!state_) return Task<R>(next);  // an empty task never completes, nor does its continuation
  // The continuation holds this state weakly: a strong reference would keep a task that
  // never completes alive through its own continuation list. Whoever completes the state
  // holds it, so the lock succeeds when the continuation runs.
  std::weak_ptr<TaskState<T>> weak = state_;
  auto run = [next, weak, fn]() mutable { Fulfil(*next, fn, Task<T>(weak.lock())); };
  if (!state_->AddContinuation(run)) Fulfil(*next, fn, Task<T>(state_));
  return Task<R>(next);
}

template <class T>
Task<T> TaskPromise<T>::get_return_object() {
  return Task<T>(this->state);
}

inline Task<void> TaskPromise<void>::get_return_object() { return Task<void>(this->state); }

}  // namespace detail

}  // namespace qs
