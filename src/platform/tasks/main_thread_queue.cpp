#include "platform/tasks/main_thread_queue.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/compat/std_compat.h"
#include "platform/device/log.h"

namespace qs {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> posted;
};

// Process-wide like the worker threads that post to it. Constant-initialised, so it outlives
// those threads (function-local statics, built later) that may still post while they are
// being shut down at exit.
QS_CONSTINIT_CONTAINER Queue queue;
std::atomic<std::thread::id> mainThread;

}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queue.mutex);
  queue.posted.push_back(std::move(fn));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    batch.swap(queue.posted);
  }
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Main-thread continuation failed: ") + e.what());
    } catch (...) {
      Log::Error("Main-thread continuation failed with an unknown exception");
    }
  }
  return batch.size();
}

size_t MainThreadQueue::PendingCount() {
  std::lock_guard<std::mutex> lock(queue.mutex);
  return queue.posted.size();
}

void MainThreadQueue::SetMainThread() { mainThread.store(std::this_thread::get_id()); }

bool MainThreadQueue::IsMainThread() { return mainThread.load() == std::this_thread::get_id(); }

}  // namespace qs
