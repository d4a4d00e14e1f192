// The services of a Runtime: made on first use, one per runtime, gone with it after its scene,
// the last made first; a fresh runtime is a fresh world (generator, assets folder, assets, log
// counts); the log's captures.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

using Events = std::vector<std::string>;

// Services of this file that note when they come and go.
struct Noted {
  std::string name;
  Events* events = nullptr;
  ~Noted() {
    if (events) events->push_back(name + " gone");
  }
};
struct First : Noted {};
struct Second : Noted {};
struct Counter {
  int value = 0;
};
// A data asset made in code.
struct Marker {
  int value = 0;
  template <class V>
  void VisitFields(V& v) {
    v("value", value);
  }
};

// Uses a service when it is destroyed with its scene.
struct UsesAServiceWhenDestroyed : Component {
  Events* events = nullptr;
  void OnDestroy() override {
    events->push_back("component gone, counter " + std::to_string(Runtime::Current().Service<Counter>().value));
  }
};

TEST(RuntimeServices, AreMadeOnFirstUseOncePerRuntime) {
  Runtime rt;
  EXPECT_EQ(rt.FindService<Counter>(), nullptr);
  Counter& counter = rt.Service<Counter>();
  counter.value = 3;
  EXPECT_EQ(&rt.Service<Counter>(), &counter);
  EXPECT_EQ(rt.FindService<Counter>(), &counter);
  {
    Runtime other;  // current while it lives
    EXPECT_EQ(Runtime::Current().Service<Counter>().value, 0);
  }
  EXPECT_EQ(&Runtime::Current(), &rt);
  EXPECT_EQ(Runtime::Current().Service<Counter>().value, 3);
}

TEST(RuntimeServices, DieWithTheirRuntimeAfterTheSceneTheLastMadeFirst) {
  Events events;
  {
    Runtime rt;
    rt.Service<Counter>().value = 5;
    rt.Service<First>().name = "first";
    rt.Service<First>().events = &events;
    rt.Service<Second>().name = "second";
    rt.Service<Second>().events = &events;
    NewObject("o").AddComponent<UsesAServiceWhenDestroyed>().events = &events;
  }
  EXPECT_EQ(events, (Events{"component gone, counter 5", "second gone", "first gone"}));
  EXPECT_FALSE(Runtime::HasCurrent());
}

TEST(RuntimeServices, AreTheSameServiceFromEveryThread) {
  Runtime rt;
  std::vector<Counter*> seen(8, nullptr);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = &rt.Service<Counter>();
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();
  for (Counter* c : seen) EXPECT_EQ(c, &rt.Service<Counter>());
}

// The world a test changes does not reach the next runtime.
TEST(RuntimeServices, AFreshRuntimeIsAFreshWorld) {
  uint32_t firstDraw = 0;
  {
    Runtime rt;
    firstDraw = Random::NextUInt();
    Random::Seed(99);
    Paths::SetAssetsDir("/nowhere");
    Resources::Register("Made", std::make_unique<Marker>());
    Log::Error("an error of the first runtime");
    EXPECT_EQ(Log::ErrorCount(), 1);
  }
  Runtime rt;
  EXPECT_EQ(Random::NextUInt(), firstDraw);  // every runtime's generator starts from one seed
  EXPECT_NE(Paths::AssetsDir(), "/nowhere");
  EXPECT_EQ(Log::ErrorCount(), 0);
  LogCapture log;
  EXPECT_EQ(Resources::Load<Marker>("Made"), nullptr);  // not in this runtime
  EXPECT_TRUE(log.Contains("Made", LogLevel::Error));
}

TEST(RuntimeLog, ACaptureSeesItsRuntimeAndTheRuntimesMadeWhileItLives) {
  LogCapture outside;  // made before any runtime
  {
    Runtime rt;
    LogCapture inside;
    Log::Warning("in the runtime");
    EXPECT_EQ(inside.Count(LogLevel::Warning), 1);
    EXPECT_EQ(Log::WarningCount(), 1);
  }
  Log::Warning("after it");
  EXPECT_EQ(outside.Count(LogLevel::Warning), 2);
  {
    Runtime next;
    LogCapture inside;
    EXPECT_EQ(Log::WarningCount(), 0);  // counts are each runtime's own
    EXPECT_TRUE(inside.entries().empty());
  }
}

TEST(RuntimeLog, WorkerThreadsWriteToTheCurrentRuntimesLog) {
  Runtime rt;
  LogCapture log;
  std::thread worker([] { Log::Error("from a worker"); });
  worker.join();
  EXPECT_TRUE(log.Contains("from a worker", LogLevel::Error));
  EXPECT_EQ(Log::ErrorCount(), 1);
}

}  // namespace
}  // namespace qs
