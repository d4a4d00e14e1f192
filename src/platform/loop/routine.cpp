/*
 * Resumes suspended coroutines once the wait they recorded is over, and runs delayed calls by the
 * game clock. Starting a routine wraps its coroutine in a shared record and runs it at once up to
 * its first wait. An awaitable writes what it waits for into the record now running, found through
 * a thread-local pointer. The frame and fixed-step passes poll those records; a wait on another
 * routine or on outside work is ended by whatever completes it. Ending and stopping both go
 * through Finish, which destroys the coroutine frame and wakes the waiters.
 */
#include "platform/loop/routine.h"

#include <algorithm>
#include <string>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/scene/component.h"

namespace qs {

// RunFrame polls Frame, Seconds, Unscaled and Predicate; RunFixedStep polls Fixed. Routine and
// External are passed over by both, and end through Finish and ExternalWake::Wake.
enum class WaitKind { None, Frame, Seconds, Unscaled, Fixed, Predicate, Routine, External, Done };

struct RoutineState : std::enable_shared_from_this<RoutineState> {
  // Outermost coroutine, owned by this record once Start has released it from its Routine.
  Routine::Handle top;
  std::coroutine_handle<> current;  // innermost coroutine to resume
  Component* host = nullptr;
  std::weak_ptr<char> hostLife;
  Scheduler::Impl* scheduler = nullptr;

  WaitKind wait = WaitKind::None;
  // Frame in which the wait began. RunFrame needs a later one, so a zero-second wait begun in
  // frame 10 goes on in frame 11 at the earliest.
  uint64_t waitFrame = 0;
  uint64_t waitFixed = 0;
  double waitUntil = 0;
  // The waiting Until/While's own predicate: the awaiter lives in the suspended frame until the
  // routine goes on or ends, so it is read in place rather than copied (a copy of a capturing
  // predicate is a heap block per wait).
  const std::function<bool()>* predicate = nullptr;
  bool predicateNegated = false;
  uint64_t serial = 0;  // bumped on every suspension, so stale wakes are ignored

  // The routines waiting for this one to end, in the order they began to wait: the first
  // two inline, so a record being waited for needs no heap block.
  std::weak_ptr<RoutineState> firstWaiters[2];
  std::vector<std::weak_ptr<RoutineState>> moreWaiters;
  std::size_t waiterCount = 0;
  bool running = false;
  // Set when Finish is called while the coroutine is executing; Resume acts on it after control
  // comes back.
  bool stopRequested = false;
  bool finished = false;

  void Resume();
  void Finish();
  void AddWaiter(std::weak_ptr<RoutineState> w) {
    if (waiterCount < 2) {
      firstWaiters[waiterCount] = std::move(w);
    } else {
      moreWaiters.push_back(std::move(w));
    }
    ++waiterCount;
  }
};

struct Scheduler::Impl {
  std::vector<std::shared_ptr<RoutineState>> active;
  struct Delayed {
    Component* host;
    std::weak_ptr<char> life;
    std::function<void()> fn;
    double at;
    uint64_t frame;
  };
  std::vector<Delayed> delayed;
  std::vector<Delayed> due;  // this frame's due calls; kept for its capacity
  static thread_local RoutineState* running;
};

thread_local RoutineState* Scheduler::Impl::running = nullptr;

namespace {
FrameClock& Clk() { return Runtime::Current().clock(); }

// On null the awaitable records no wait, so nothing here will resume that coroutine.
RoutineState* RunningOrLog(const char* what) {
  RoutineState* s = Scheduler::Running();
  if (!s) Log::Error(std::string("co_await ") + what + " outside a frame routine");
  return s;
}

void MarkSuspended(RoutineState* s, std::coroutine_handle<> h, WaitKind kind) {
  s->current = h;
  s->wait = kind;
  s->waitFrame = Clk().frameCount;
  s->serial++;
}
}  // namespace

// Calls can nest, since a running routine may start or wake another; the previous running pointer
// is therefore saved and put back.
void RoutineState::Resume() {
  if (finished || running) return;
  RoutineState* previous = Scheduler::Impl::running;
  Scheduler::Impl::running = this;
  running = true;
  wait = WaitKind::None;
  // Keep ourselves alive while running: stopping may drop the scheduler's reference.
  auto self = shared_from_this();
  current.resume();
  running = false;
  Scheduler::Impl::running = previous;
  // The final awaiter suspends rather than freeing the frame, so done() can still be asked here.
  if (top.done() || stopRequested) Finish();
}

// A coroutine cannot be destroyed while it executes, so a routine that stops itself only leaves a
// request and runs on to its next suspension.
void RoutineState::Finish() {
  if (finished) return;
  if (running) {
    stopRequested = true;
    return;
  }
  // Marked before the frame is destroyed, so a destructor in it that stops this same routine
  // returns at once.
  finished = true;
  wait = WaitKind::Done;
  auto self = shared_from_this();
  if (top) {
    top.destroy();
    top = {};
  }
  current = {};
  predicate = nullptr;
  // Taken out first: a woken routine may start others that wait on records being finished.
  std::weak_ptr<RoutineState> first[2] = {std::move(firstWaiters[0]), std::move(firstWaiters[1])};
  auto more = std::move(moreWaiters);
  moreWaiters.clear();
  const std::size_t inlineCount = std::min<std::size_t>(waiterCount, 2);
  waiterCount = 0;
  // Waiters go on inside this call, not at the next frame. One that was stopped or has moved to
  // another wait is skipped.
  auto wake = [](const std::weak_ptr<RoutineState>& w) {
    if (auto s = w.lock()) {
      if (!s->finished && s->wait == WaitKind::Routine) s->Resume();
    }
  };
  for (std::size_t i = 0; i < inlineCount; ++i) wake(first[i]);
  for (auto& w : more) wake(w);
}

// A nested routine hands control straight back to its awaiting parent, which becomes the coroutine
// to resume. A top-level one returns to Resume, which then finishes the record.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    if (p.state) p.state->current = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

// The exception ends here: the coroutine goes on to its final suspend, and a parent awaiting it
// continues as after a normal return.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Frame routine failed: ") + e.what());
  } catch (...) {
    Log::Error("Frame routine failed with an unknown exception");
  }
}

// The child runs under the parent's record, so a wait inside it suspends the whole chain and a
// stop ends all of it.
std::coroutine_handle<> Routine::InlineAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
  RoutineState* s = Scheduler::Running();
  child.promise().continuation = parent;
  child.promise().state = s;
  if (s) s->current = child;
  return child;
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  return s && !s->finished;
}

void RoutineHandle::Stop() {
  if (auto s = state_.lock()) s->Finish();
}

// Compares ownership rather than locked pointers, so handles to an ended routine still compare
// correctly, and two empty handles are equal.
bool RoutineHandle::operator==(const RoutineHandle& o) const {
  return !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) noexcept {
  RoutineState* s = RunningOrLog("routine handle");
  if (!s) return;
  auto t = target.lock();
  if (!t || t->finished) {
    MarkSuspended(s, h, WaitKind::Frame);  // already over: go on next frame
    return;
  }
  MarkSuspended(s, h, WaitKind::Routine);
  t->AddWaiter(s->weak_from_this());
}

void NextFrame::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RunningOrLog("NextFrame")) MarkSuspended(s, h, WaitKind::Frame);
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RunningOrLog("WaitSeconds")) {
    MarkSuspended(s, h, WaitKind::Seconds);
    s->waitUntil = Clk().time + seconds;
  }
}

void WaitUnscaled::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RunningOrLog("WaitUnscaled")) {
    MarkSuspended(s, h, WaitKind::Unscaled);
    s->waitUntil = Clk().unscaledTime + seconds;
  }
}

void NextFixedStep::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RunningOrLog("NextFixedStep")) {
    MarkSuspended(s, h, WaitKind::Fixed);
    // Resumed only by a higher step index: a wait begun during step 8 ends in step 9, so a loop on
    // this advances once per step.
    s->waitFixed = Clk().fixedStepCount;
  }
}

void Until::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RunningOrLog("Until")) {
    MarkSuspended(s, h, WaitKind::Predicate);
    s->predicate = &predicate;
    s->predicateNegated = false;
  }
}

// Shares Until's wait kind; the negated flag makes RunFrame go on when the predicate turns false.
void While::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RunningOrLog("While")) {
    MarkSuspended(s, h, WaitKind::Predicate);
    s->predicate = &predicate;
    s->predicateNegated = true;
  }
}

ExternalWake ExternalWake::Suspend(std::coroutine_handle<> h) {
  ExternalWake w;
  RoutineState* s = RunningOrLog("task");
  if (!s) return w;
  MarkSuspended(s, h, WaitKind::External);
  w.state_ = s->weak_from_this();
  // Read after MarkSuspended has bumped it, so it names exactly this wait. A wake holding 4 does
  // nothing once the routine waits again under 5.
  w.serial_ = s->serial;
  return w;
}

void ExternalWake::Wake() const {
  auto s = state_.lock();
  if (!s || s->finished || s->wait != WaitKind::External || s->serial != serial_) return;
  s->Resume();
}

Scheduler::Scheduler() : impl_(std::make_unique<Impl>()) {}

Scheduler::~Scheduler() {
  auto active = std::move(impl_->active);
  for (auto& s : active) {
    // Makes Finish destroy the frame now instead of leaving a stop request.
    s->running = false;
    s->Finish();
  }
}

RoutineState* Scheduler::Running() { return Impl::running; }

// The routine runs before this returns, so the handle may already be over. The record is listed
// with scheduler and host before that first run.
RoutineHandle Scheduler::Start(Component* host, Routine routine) {
  if (!routine.valid()) return {};
  auto state = std::allocate_shared<RoutineState>(SmallBlockAllocator<RoutineState>());
  state->top = routine.release();
  state->current = state->top;
  state->host = host;
  if (host) state->hostLife = host->LifeToken();
  state->scheduler = impl_.get();
  state->top.promise().state = state.get();
  impl_->active.push_back(state);
  if (host) host->TrackRoutine(state);
  RoutineHandle handle(state);
  state->Resume();
  return handle;
}

// The frame is kept as well as the time, so even a zero delay waits for a later frame.
void Scheduler::Invoke(Component* host, std::function<void()> fn, float delay) {
  impl_->delayed.push_back(
      {host, host ? host->LifeToken() : std::weak_ptr<char>(), std::move(fn), Clk().time + delay, Clk().frameCount});
}

void Scheduler::RunFixedStep(uint64_t fixedStepIndex) {
  auto& active = impl_->active;
  size_t n = active.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because a resumed routine may start others and reallocate the list. Those lie beyond
    // n and are not visited in this pass.
    auto s = active[i];
    if (!s->finished && s->wait == WaitKind::Fixed && s->waitFixed < fixedStepIndex) s->Resume();
  }
}

void Scheduler::RunFrame() {
  FrameClock& c = Clk();
  auto& active = impl_->active;
  size_t n = active.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = active[i];
    if (s->finished || s->running || s->waitFrame >= c.frameCount) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::Frame: ready = true; break;
      // The small tolerance keeps rounding in the summed clock from costing an extra frame.
      case WaitKind::Seconds: ready = c.time >= s->waitUntil - 1e-9; break;
      case WaitKind::Unscaled: ready = c.unscaledTime >= s->waitUntil - 1e-9; break;
      case WaitKind::Predicate: {
        bool v = s->predicate && *s->predicate ? (*s->predicate)() : true;
        ready = s->predicateNegated ? !v : v;
        break;
      }
      default: break;
    }
    if (ready) s->Resume();
  }
  // Removed only after the loop, so the indices above stay valid.
  active.erase(
      std::remove_if(active.begin(), active.end(), [](const std::shared_ptr<RoutineState>& s) { return s->finished; }),
      active.end());

  auto& delayed = impl_->delayed;
  if (!delayed.empty()) {
    // Taken out while it runs (a due call may run a frame of its own), given back empty.
    std::vector<Impl::Delayed> due = std::move(impl_->due);
    due.clear();
    // Due calls are gathered before any runs, since one may Invoke again and change this list.
    // They run in the order queued, not by due time.
    for (auto it = delayed.begin(); it != delayed.end();) {
      bool dead = it->host && it->life.expired();
      if (dead) {
        it = delayed.erase(it);
      } else if (it->frame < c.frameCount && c.time >= it->at - 1e-9) {
        due.push_back(std::move(*it));
        it = delayed.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& d : due) {
      // Checked again because an earlier call in this batch may have destroyed the host.
      if (!d.host || !d.life.expired()) d.fn();
    }
    due.clear();
    if (impl_->due.capacity() < due.capacity()) impl_->due = std::move(due);
  }
}

// Ended records stay listed until the next RunFrame, so they are left out of the count.
size_t Scheduler::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(impl_->active.begin(), impl_->active.end(), [](const auto& s) { return !s->finished; }));
}

}  // namespace qs
