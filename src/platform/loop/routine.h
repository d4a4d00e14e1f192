// Frame routines: C++20 coroutines run by the frame loop. A component starts a routine on
// itself and gets a handle; the routine ends when it returns, when it is stopped through its
// handle, or when its host object is deactivated or destroyed.
//
//   Routine Ship::AtDock() {
//     while (currentState == ShipStates::AtDock) { ...; co_await NextFrame{}; }
//   }
//
// Awaitables: NextFrame, WaitSeconds (scaled game time), WaitUnscaled, NextFixedStep,
// Until / While (a predicate checked each frame), another Routine (run inline, nested: the
// caller goes on as soon as it ends), a RoutineHandle (an independently started routine:
// the caller goes on when it ends, and at the next frame at the earliest if it has already
// ended), and tasks (see platform/tasks).
//
// Do not write coroutine lambdas with captures: the captures live in the lambda object, not
// in the coroutine frame. Use member functions or free functions taking parameters by value.
//
// Coroutine frames and the scheduler's records come from per-thread free lists
// (SmallBlocks): a routine started in a steady frame reuses the memory of one that ended.
//
// g++ 12 destroys a temporary with a destructor that is written inside a co_await
// expression twice (a lambda with captures, an Until holding a std::function, a Routine
// made from arguments that own memory). Bind such an awaitable to a named local first:
//   auto wait = Until([this] { return ready; });
//   co_await wait;
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include "platform/compat/std_compat.h"  // <coroutine>, or its older form
#include "platform/loop/small_blocks.h"

namespace qs {

class Component;
struct RoutineState;


class [[nodiscard]] Routine {
 public:
  struct promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    static void* operator new(std::size_t size) { return SmallBlocks::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { SmallBlocks::Give(p, size); }

    std::coroutine_handle<> continuation;  // the routine that awaits this one inline
    RoutineState* state = nullptr;         // the scheduler record this coroutine runs under
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a Routine runs it inline inside the awaiting routine.
  struct InlineAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}
  };
  InlineAwaiter operator co_await() & noexcept { return InlineAwaiter{h_}; }
  InlineAwaiter operator co_await() && noexcept { return InlineAwaiter{h_}; }

 private:
  Handle h_;
};

// A reference to a started routine. Empty handles are never running.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  void Stop();
  bool operator==(const RoutineHandle& o) const;
  explicit operator bool() const { return IsRunning(); }

  struct Awaiter {
    std::weak_ptr<RoutineState> target;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

  std::weak_ptr<RoutineState> state() const { return state_; }

 private:
  std::weak_ptr<RoutineState> state_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

// Waits seconds of scaled game time (stands still while paused). Zero or less: next frame.
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

// Waits seconds of unscaled (real frame) time; runs on while the game is paused.
struct WaitUnscaled {
  float seconds;
  explicit WaitUnscaled(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

// Resumes right after the next physics step.
struct NextFixedStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

// Resumes on the first frame (checked after the updates) on which the predicate holds.
// A predicate that already holds does not wait at all.
struct Until {
  std::function<bool()> predicate;
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

struct While {
  std::function<bool()> predicate;
  explicit While(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return !predicate(); }
  void await_suspend(std::coroutine_handle<>) noexcept;
  void await_resume() const noexcept {}
};

// A wait that something outside the frame loop ends (a task completing): the awaiting
// routine is resumed by ExternalWake::Wake on the frame-loop thread. Used by platform/tasks.
class ExternalWake {
 public:
  // Registers the running routine as waiting to resume `h`; call inside await_suspend.
  static ExternalWake Suspend(std::coroutine_handle<> h);
  // Resumes the routine if it still waits on this wake. Frame-loop thread only.
  void Wake() const;

 private:
  std::weak_ptr<RoutineState> state_;
  uint64_t serial_ = 0;
};

// The frame loop's routine runner. One per Runtime.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();

  RoutineHandle Start(Component* host, Routine routine);

  // Calls fn after `delay` seconds of scaled game time, unless the host is destroyed first.
  void Invoke(Component* host, std::function<void()> fn, float delay);

  // Frame-loop phases.
  void RunFixedStep(uint64_t fixedStepIndex);
  void RunFrame();

  size_t ActiveCount() const;
  static RoutineState* Running();

 private:
  friend struct RoutineState;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qs
