#include "platform/tasks/task.h"

#include "platform/tasks/main_thread_queue.h"

namespace qs::detail {

const TaskError& EmptyTaskError() noexcept {
  static const TaskError none;
  return none;
}

bool SuspendUntilCompleted(TaskStateBase& awaited, std::coroutine_handle<> h) {
  // Decided when the coroutine suspends: work started on the main thread must go on there.
  // (Mutable: an older library's coroutine_handle::resume is not const.)
  bool added = MainThreadQueue::IsMainThread()
                   ? awaited.AddContinuation([h] { MainThreadQueue::Post([h]() mutable { h.resume(); }); })
                   : awaited.AddContinuation([h]() mutable { h.resume(); });
  return added;
}

}  // namespace qs::detail
