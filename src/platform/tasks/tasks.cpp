#include "platform/tasks/tasks.h"

#include <string>

#include "platform/tasks/delay_timer.h"

namespace qs {
namespace {

// The shared pool and timer live and die together, process-wide (threads are the process's,
// and backend work may finish after the runtime that started it): at exit the timer stops
// first (it posts to the pool), then the pool drops its queue and joins its threads.
struct SharedThreads {
  WorkerPool pool{WorkerPool::DefaultThreadCount()};
  DelayTimer timer{pool};
  ~SharedThreads() {
    timer.Stop();
    pool.Stop();
  }
};

SharedThreads& Shared() {
  static SharedThreads threads;
  return threads;
}

}  // namespace

WorkerPool& WorkerPool::Shared() { return qs::Shared().pool; }

DelayTimer& DelayTimer::Shared() { return qs::Shared().timer; }

Task<void> Tasks::Delay(int milliseconds) { return Delay(std::chrono::milliseconds(milliseconds)); }

Task<void> Tasks::Delay(std::chrono::milliseconds span) {
  if (span.count() == 0) return Task<void>::FromResult();
  if (span.count() < -1) {
    return Task<void>::FromError(TaskError{
        TaskError::EXCEPTION, "Delay must be -1 (forever) or at least 0 ms, not " + std::to_string(span.count())});
  }
  auto state = std::make_shared<detail::TaskState<void>>();
  if (span.count() == -1) return Task<void>(state);
  if (!DelayTimer::Shared().At(std::chrono::steady_clock::now() + span, [state] { state->SetResult(); })) {
    state->SetError(TaskError{TaskError::EXCEPTION, "The delay timer has stopped"});
  }
  return Task<void>(state);
}

}  // namespace qs
