/*
 * Keeps waiting callbacks in a mutex-guarded heap, ordered by due time and then by request. At
 * adds an entry and wakes the thread, which posts due callbacks to the pool. Stop empties the heap
 * and joins the thread.
 */
#include "platform/tasks/delay_timer.h"

#include <algorithm>
#include <utility>

#include "platform/tasks/worker_pool.h"

namespace qs {

// thread_ is declared last, so the members Loop uses exist before it starts.
DelayTimer::DelayTimer(WorkerPool& pool) : pool_(pool), thread_([this] { Loop(); }) {}

DelayTimer::~DelayTimer() { Stop(); }

bool DelayTimer::At(TimePoint due, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    entries_.push_back(Entry{due, nextOrder_++, std::move(fn)});
    std::push_heap(entries_.begin(), entries_.end(), Later{});
  }
  changed_.notify_one();
  return true;
}

void DelayTimer::Stop() {
  std::vector<Entry> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Swapped out so that dropped callbacks are destroyed after the lock is released.
    dropped.swap(entries_);
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DelayTimer::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (stopping_) return;
    if (entries_.empty()) {
      changed_.wait(lock);
      continue;
    }
    TimePoint due = entries_.front().due;
    if (std::chrono::steady_clock::now() < due) {
      // Woken early by a new, sooner entry or by Stop: look again.
      changed_.wait_until(lock, due);
      continue;
    }
    std::pop_heap(entries_.begin(), entries_.end(), Later{});
    auto fn = std::move(entries_.back().fn);
    entries_.pop_back();
    // Unlocked while posting, so At need not wait for the pool.
    lock.unlock();
    pool_.Post(std::move(fn));
    lock.lock();
  }
}

}  // namespace qs
