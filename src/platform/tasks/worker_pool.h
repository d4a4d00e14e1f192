// WorkerPool: a fixed set of threads running posted work in posting order. Tasks::Run uses the
// shared pool (one thread per hardware thread, at least 2).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qs {

class WorkerPool {
 public:
  explicit WorkerPool(size_t threadCount);
  // Stops the pool (see Stop).
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues work for a worker; false (work dropped) once the pool is stopping. An exception
  // escaping the work is logged.
  bool Post(std::function<void()> work);

  // Shutdown: work already running finishes, queued work that has not started is dropped
  // (its tasks never complete), then the threads are joined. Later posts are refused.
  // Called on the shared pool at exit. Not from a worker thread of this pool.
  void Stop();

  size_t ThreadCount() const { return ids_.size(); }
  // True on the threads of this pool.
  bool IsWorkerThread() const;

  // The pool Tasks::Run posts to; stopped and joined at exit.
  static WorkerPool& Shared();
  // Threads of the shared pool: the hardware's thread count, at least 2.
  static size_t DefaultThreadCount();

 private:
  void WorkerLoop();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
  std::vector<std::thread::id> ids_;  // kept apart: join() rewrites a thread's id
};

}  // namespace qs
