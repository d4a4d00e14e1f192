// Pictures made when first needed: once, on the main thread or ahead of time on a worker,
// whichever comes first, and never an outdated one after a replacement.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>

#include "platform/render/texture.h"
#include "platform/tasks/worker_pool.h"

namespace qs {
namespace {

// Checks that a texture runs its producer at most once per picture, whoever gets there first.
// Producers built here count their calls through a reference, so the counter must outlive the
// texture. Some tests pass MakeAhead a function that merely stores the job, which lets them run it
// late and fix the order of worker, reader and replacement without real threads.
Texture::Producer Counting(std::atomic<int>& calls, uint32_t colour, int w = 4, int h = 2) {
  return [&calls, colour, w, h] {
    ++calls;
    return Image(w, h, colour);
  };
}

TEST(LazyTexture, IsMadeOnceWhenFirstReadAndKnowsItsSizeBefore) {
  std::atomic<int> calls{0};
  Texture t(4, 2, Counting(calls, 0xFF112233u));
  EXPECT_EQ(t.width(), 4);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(t.image().at(3, 1), 0xFF112233u);
  EXPECT_EQ(t.image().at(0, 0), 0xFF112233u);
  EXPECT_EQ(calls, 1);
}

TEST(LazyTexture, MadeAheadOnAWorkerIsWaitedForOnceStarted) {
  WorkerPool pool(1);
  std::promise<void> release;
  std::shared_future<void> go = release.get_future().share();
  std::atomic<int> calls{0};
  std::atomic<bool> started{false};
  Texture t(4, 2, [&] {
    started = true;
    go.wait();
    ++calls;
    return Image(4, 2, 0xFF00FF00u);
  });
  // The wait for started below ensures that the worker, not the reader, has claimed the making.
  t.MakeAhead([&](std::function<void()> work) { return pool.Post(std::move(work)); });
  while (!started) std::this_thread::yield();
  // Reads from another thread because image() may block until the producer is released, which this
  // thread does next.
  auto read = std::async(std::launch::async, [&] { return t.image().at(1, 1); });
  release.set_value();
  EXPECT_EQ(read.get(), 0xFF00FF00u);
  EXPECT_EQ(calls, 1);
}

TEST(LazyTexture, AWorkerThatNeverStartsLeavesTheMakingToTheReader) {
  std::atomic<int> calls{0};
  Texture t(4, 2, Counting(calls, 0xFF0000FFu));
  std::function<void()> queued;
  t.MakeAhead([&](std::function<void()> work) {
    queued = std::move(work);
    return true;
  });
  EXPECT_FALSE(t.made());
  EXPECT_EQ(t.image().at(2, 1), 0xFF0000FFu);
  queued();  // the worker comes too late: nothing is made twice
  EXPECT_EQ(calls, 1);
}

TEST(LazyTexture, AReplacementWinsOverAPictureStillBeingMadeAhead) {
  std::atomic<int> calls{0};
  Texture t(4, 2, Counting(calls, 0xFF111111u));
  std::function<void()> queued;
  t.MakeAhead([&](std::function<void()> work) {
    queued = std::move(work);
    return true;
  });
  const uint64_t version = t.version();
  // The queued job still belongs to the 4 by 2 picture, so running it afterwards must not
  // overwrite the 8 by 8 one.
  t.Replace(8, 8, Counting(calls, 0xFF222222u, 8, 8));
  queued();
  EXPECT_GT(t.version(), version);
  EXPECT_EQ(t.width(), 8);
  EXPECT_EQ(t.image().at(7, 7), 0xFF222222u);
}

}  // namespace
}  // namespace qs
