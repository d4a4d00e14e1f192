// DelayTimer: one thread that sleeps until the next due time and hands due callbacks to a
// worker pool, so a slow callback never holds up the other timers. Tasks::Delay uses the
// shared timer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qs {

class WorkerPool;

class DelayTimer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit DelayTimer(WorkerPool& pool);
  ~DelayTimer();
  DelayTimer(const DelayTimer&) = delete;
  DelayTimer& operator=(const DelayTimer&) = delete;

  // Runs fn on the pool once the steady clock has reached `due` (never earlier); false (fn
  // dropped) once the timer is stopping.
  bool At(TimePoint due, std::function<void()> fn);

  // Drops the callbacks not yet due and joins the thread. Later calls to At are refused.
  void Stop();

  static DelayTimer& Shared();

 private:
  struct Entry {
    TimePoint due;
    uint64_t order;  // keeps equal due times in the order they were asked for
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const { return a.due != b.due ? a.due > b.due : a.order > b.order; }
  };

  void Loop();

  WorkerPool& pool_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Entry> entries_;  // a heap, soonest first
  uint64_t nextOrder_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qs
