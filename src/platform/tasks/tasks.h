// Tasks: starting and combining tasks. Run hands work to the shared worker pool, Delay
// completes after a time (one timer thread serves every delay; completion runs on a worker),
// WhenAny completes with the first of several tasks to complete, WhenAll when all have.
//
// The shared pool and timer stop at exit: delays not yet due and work not yet started are
// dropped (their tasks never complete), work already running finishes, threads are joined.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tasks/main_thread_queue.h"
#include "platform/tasks/task.h"
#include "platform/tasks/task_completion_source.h"
#include "platform/tasks/worker_pool.h"

namespace qs {

class Tasks {
 public:
  // Runs fn() on a worker thread; its result completes the task, an exception fails it
  // (TaskException keeps its error, anything else gets code EXCEPTION and its text).
  template <class F>
  static auto Run(F fn) -> Task<std::invoke_result_t<F&>>;

  // A task that completes once `milliseconds` have passed, never earlier; 0 is already
  // complete, -1 never completes, and any other negative value fails at once.
  static Task<void> Delay(int milliseconds);
  static Task<void> Delay(std::chrono::milliseconds span);

  // Completes with the first of `tasks` to complete, failed or not (the result is that task).
  // Fails at once when there are no tasks.
  template <class T>
  static Task<Task<T>> WhenAny(std::vector<Task<T>> tasks);
  template <class T>
  static Task<Task<T>> WhenAny(std::initializer_list<Task<T>> tasks) {
    return WhenAny(std::vector<Task<T>>(tasks));
  }

  // Completes when all of `tasks` have: with their values in order (nothing for void tasks);
  // failed with the error of the first failed task in order if any failed, else canceled if
  // any was canceled.
  template <class T>
  using AllResult = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
  template <class T>
  static Task<AllResult<T>> WhenAll(std::vector<Task<T>> tasks);
  template <class T>
  static Task<AllResult<T>> WhenAll(std::initializer_list<Task<T>> tasks) {
    return WhenAll(std::vector<Task<T>>(tasks));
  }
};

template <class F>
auto Tasks::Run(F fn) -> Task<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  auto state = std::make_shared<detail::TaskState<R>>();
  bool queued = WorkerPool::Shared().Post([state, fn = std::move(fn)]() mutable { detail::Fulfil(*state, fn); });
  if (!queued) state->SetError(TaskError{TaskError::EXCEPTION, "The worker pool has stopped"});
  return Task<R>(std::move(state));
}

template <class T>
Task<Task<T>> Tasks::WhenAny(std::vector<Task<T>> tasks) {
  if (tasks.empty())
    return Task<Task<T>>::FromError(TaskError{TaskError::EXCEPTION, "WhenAny needs at least one task"});
  TaskCompletionSource<Task<T>> first;
  for (auto& t : tasks) {
    t.ContinueWith([first](Task<T> done) { first.SetResult(std::move(done)); });
  }
  return first.GetTask();
}

template <class T>
Task<Tasks::AllResult<T>> Tasks::WhenAll(std::vector<Task<T>> tasks) {
  using R = AllResult<T>;
  // Outcomes are copied out as tasks complete; the join keeps no task alive, so a task that
  // never completes does not hold the others.
  struct Join {
    std::mutex mutex;
    std::atomic<size_t> left;
    std::vector<std::optional<detail::TaskStatus>> status;
    std::vector<TaskError> errors;
    std::conditional_t<std::is_void_v<T>, std::nullptr_t, std::vector<std::optional<T>>> values{};
    TaskCompletionSource<R> done;
  };
  auto join = std::make_shared<Join>();
  join->left = tasks.size();
  join->status.resize(tasks.size());
  join->errors.resize(tasks.size());
  if constexpr (!std::is_void_v<T>) join->values.resize(tasks.size());

  auto finish = [join] {
    for (size_t i = 0; i < join->status.size(); ++i) {
      if (join->status[i] == detail::TaskStatus::Faulted) {
        join->done.SetError(join->errors[i]);
        return;
      }
    }
    for (auto& s : join->status) {
      if (s == detail::TaskStatus::Canceled) {
        join->done.SetCanceled();
        return;
      }
    }
    if constexpr (std::is_void_v<T>) {
      join->done.SetResult();
    } else {
      std::vector<T> values;
      values.reserve(join->values.size());
      for (auto& v : join->values) values.push_back(std::move(*v));
      join->done.SetResult(std::move(values));
    }
  };
  if (tasks.empty()) {
    finish();
    return join->done.GetTask();
  }
  for (size_t i = 0; i < tasks.size(); ++i) {
    tasks[i].ContinueWith([join, i, finish](Task<T> t) {
      {
        std::lock_guard<std::mutex> lock(join->mutex);
        join->status[i] = t.state()->Status();
        join->errors[i] = t.Error();
        if constexpr (!std::is_void_v<T>) {
          if (t.IsCompletedSuccessfully()) join->values[i].emplace(t.Result());
        }
      }
      // The last one to finish sees every outcome: each was stored before its decrement.
      if (--join->left == 0) finish();
    });
  }
  return join->done.GetTask();
}

}  // namespace qs
