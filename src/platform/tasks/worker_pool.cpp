/*
 * Runs posted work on a fixed set of threads that share one queue. Post appends under the mutex
 * and wakes one worker; each worker takes the front item and runs it with the mutex released, so
 * work may itself post. Stop sets a flag that workers test before taking the next item.
 */
#include "platform/tasks/worker_pool.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/device/log.h"

namespace qs {

WorkerPool::WorkerPool(size_t threadCount) {
  threadCount = std::max<size_t>(threadCount, 1);
  threads_.reserve(threadCount);
  for (size_t i = 0; i < threadCount; ++i) threads_.emplace_back([this] { WorkerLoop(); });
  for (auto& t : threads_) ids_.push_back(t.get_id());
}

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(work));
  }
  wake_.notify_one();
  return true;
}

void WorkerPool::Stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  wake_.notify_all();
  for (auto& t : threads_) {
    // A second Stop, such as the destructor's after an explicit one, finds the threads already
    // joined and skips them.
    if (t.joinable()) t.join();
  }
  // Dropped work is destroyed here, outside the lock: its captures may post or log.
}

bool WorkerPool::IsWorkerThread() const {
  auto id = std::this_thread::get_id();
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

// hardware_concurrency may return 0 when the count is unknown; 0 and 1 both give 2, while 8 stays
// 8.
size_t WorkerPool::DefaultThreadCount() { return std::max<size_t>(std::thread::hardware_concurrency(), 2); }

void WorkerPool::WorkerLoop() {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      work = std::move(queue_.front());
      queue_.pop_front();
    }
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("Worker task failed: ") + e.what());
    } catch (...) {
      Log::Error("Worker task failed with an unknown exception");
    }
  }
}

}  // namespace qs
