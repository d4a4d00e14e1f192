// MainThreadQueue: continuations posted from any thread to run on the main (frame-loop)
// thread. The frame loop drains it once per frame, in its posted-continuations phase; task
// coroutines that wait on the main thread resume through it.
#pragma once

#include <cstddef>
#include <functional>

namespace qs {

class MainThreadQueue {
 public:
  // Queues fn; callable from any thread.
  static void Post(std::function<void()> fn);
  // Runs, on the calling thread, everything posted before the call, in posting order.
  // Posts made while draining wait for the next drain, so a continuation that posts
  // itself again cannot stall the frame. Returns how many ran. An exception escaping a
  // continuation is logged and the rest still run.
  static size_t Drain();
  // How many continuations wait for the next drain.
  static size_t PendingCount();

  // Marks the calling thread as the main thread (the frame loop does at start-up).
  static void SetMainThread();
  static bool IsMainThread();
};

}  // namespace qs
