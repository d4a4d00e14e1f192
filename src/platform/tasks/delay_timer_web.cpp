// The delay timer in the browser: each callback is a browser timer of its own, which hands it
// to the (main-thread) worker pool when due. No thread sleeps.
#include "platform/tasks/delay_timer.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/tasks/worker_pool.h"

namespace qs {
namespace {

void Arm(DelayTimer* timer, DelayTimer::TimePoint due, void (*loop)(void*)) {
  const double wait = std::chrono::duration<double, std::milli>(due - std::chrono::steady_clock::now()).count();
  emscripten_async_call(loop, timer, static_cast<int>(std::max(0.0, wait)) + 1);
}

}  // namespace

DelayTimer::DelayTimer(WorkerPool& pool) : pool_(pool) {}

DelayTimer::~DelayTimer() { Stop(); }

bool DelayTimer::At(TimePoint due, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    entries_.push_back(Entry{due, nextOrder_++, std::move(fn)});
  }
  Arm(this, due, [](void* self) { static_cast<DelayTimer*>(self)->Loop(); });
  return true;
}

void DelayTimer::Stop() {
  std::vector<Entry> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = true;
  dropped.swap(entries_);
}

// Hands every callback that is due to the pool, in due order. A browser timer may fire a
// little before the steady clock says so: then the soonest left gets a timer again.
void DelayTimer::Loop() {
  std::vector<Entry> due;
  std::optional<TimePoint> soonest;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    const TimePoint now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < entries_.size();) {
      if (entries_[i].due <= now) {
        due.push_back(std::move(entries_[i]));
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        if (!soonest || entries_[i].due < *soonest) soonest = entries_[i].due;
        ++i;
      }
    }
  }
  if (soonest) Arm(this, *soonest, [](void* self) { static_cast<DelayTimer*>(self)->Loop(); });
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return Later{}(b, a); });
  for (Entry& e : due) pool_.Post(std::move(e.fn));
}

}  // namespace qs
