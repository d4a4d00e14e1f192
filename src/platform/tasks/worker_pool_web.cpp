// The worker pool in the browser, which has no threads in this build: posted work runs on the
// page's main thread, soon after the frame that posted it (a zero-delay browser timer), in
// posting order. Nothing posted may block: the online client's requests are the browser's
// fetch, which completes without a thread (https_transport_web.cpp).
#include "platform/tasks/worker_pool.h"

#include <emscripten.h>

#include <exception>
#include <string>
#include <utility>

#include "platform/device/log.h"

namespace qs {

WorkerPool::WorkerPool(size_t threadCount) { (void)threadCount; }

WorkerPool::~WorkerPool() { Stop(); }

bool WorkerPool::Post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(work));
  }
  emscripten_async_call([](void* self) { static_cast<WorkerPool*>(self)->WorkerLoop(); }, this, 0);
  return true;
}

void WorkerPool::Stop() {
  std::deque<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = true;
  dropped.swap(queue_);
}

bool WorkerPool::IsWorkerThread() const { return false; }

size_t WorkerPool::DefaultThreadCount() { return 1; }

// One posted piece of work per call: each Post schedules one call.
void WorkerPool::WorkerLoop() {
  std::function<void()> work;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || queue_.empty()) return;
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

}  // namespace qs
