// Awaiting a task inside a frame routine: the routine waits as an external wake, and the
// task's completion posts the wake to the main thread, where the frame loop resumes it.
#include "platform/loop/routine.h"
#include "platform/tasks/main_thread_queue.h"
#include "platform/tasks/task.h"

namespace qs::detail {

void SuspendRoutineUntilCompleted(TaskStateBase& awaited, std::coroutine_handle<> h) {
  ExternalWake wake = ExternalWake::Suspend(h);
  auto post = [wake] { MainThreadQueue::Post([wake] { wake.Wake(); }); };
  // Already complete: the wake is still posted, since the routine is now registered as
  // waiting; it goes on in this frame's posted-continuations phase.
  if (!awaited.AddContinuation(post)) post();
}

}  // namespace qs::detail
