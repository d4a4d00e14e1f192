// TaskCompletionSource<T>: the producer side of a Task, for work that completes through a
// callback (a backend reply, a timer). Copies share the task; the first outcome set wins and
// later ones are ignored (the setter returns false).
#pragma once

#include <memory>
#include <utility>

#include "platform/tasks/task.h"

namespace qs {

// What TaskCompletionSource<T> and <void> share.
template <class T>
class TaskCompletionSourceBase {
 public:
  Task<T> GetTask() const { return Task<T>(state_); }
  bool SetError(TaskError error) const { return state_->SetError(std::move(error)); }
  bool SetCanceled() const { return state_->SetCanceled(); }

 protected:
  std::shared_ptr<detail::TaskState<T>> state_ = std::make_shared<detail::TaskState<T>>();
};

template <class T>
class TaskCompletionSource : public TaskCompletionSourceBase<T> {
 public:
  bool SetResult(T value) const { return this->state_->SetResult(std::move(value)); }
};

template <>
class TaskCompletionSource<void> : public TaskCompletionSourceBase<void> {
 public:
  bool SetResult() const { return state_->SetResult(); }
};

}  // namespace qs
