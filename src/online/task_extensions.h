// TaskExtensions: the joins between the game's two ways of waiting, asynchronous tasks and
// frame routines.
//
//   co_await TaskExtensions::WaitUntil([s] { return !s->loginLock; }, 25);  // in a Task coroutine
//   co_await TaskExtensions::AsFrameRoutine(service.Login());              // in a frame Routine
//   co_await TaskExtensions::GetAwaiter(std::chrono::milliseconds(750));    // a pause in a Task
//
// The polls of WaitUntil and WaitWhile run their condition on a worker thread, so a condition may
// only read what is safe to read from another thread (an atomic flag). Between two checks the
// poll holds no thread: it waits on the shared timer, so any number of polls can wait at once,
// also on a machine whose worker pool has two threads.
#pragma once

#include <chrono>
#include <functional>

#include "platform/loop/routine.h"
#include "platform/tasks/task.h"

namespace qs {

class TaskExtensions {
 public:
  // The code of the error a wait's time-out fails its task with.
  static constexpr int TIMEOUT = -3;

  // Completes once the condition has been seen true, checked first as soon as a worker runs
  // the poll and then every `frequency` milliseconds (at least 1); fails with TIMEOUT when
  // `timeout` milliseconds pass first (-1: never). A condition that throws ends the poll as if
  // it held. A negative timeout other than -1 fails at once. The poll stops after a time-out.
  static Task<void> WaitUntil(std::function<bool()> condition, int frequency = 25, int timeout = -1);
  // The same, waiting for the condition to be false.
  static Task<void> WaitWhile(std::function<bool()> condition, int frequency = 25, int timeout = -1);

  // A frame routine that lasts as long as the task: checked at once, then once a frame. It ends
  // with the task's error when the task failed (the routine's failure is logged); a canceled
  // task ends it quietly.
  static Routine AsFrameRoutine(Task<void> task);

  // Awaiting the returned task waits for the span; a Task coroutine on the frame thread then
  // goes on there.
  static Task<void> GetAwaiter(std::chrono::milliseconds span);
};

}  // namespace qs
