// The shared pools: one per template, made on first use under the FXPool object, reusing
// inactive copies and growing when all are busy; and the InstanceFromPool helpers on top.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "effects/fx_extensions.h"
#include "effects/fx_pool.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// A call gives the template an id of its own even when the name repeats, while copies of one
// Template share their id; the pools are keyed by that id. The factory captures name by value
// because it runs after this function has returned.
Template Named(const std::string& name) {
  return Template(name, [name](Transform* parent) -> SceneObject& { return NewObject(name, parent); });
}

class FxPoolTest : public test::RuntimeTest {
 protected:
  Template spark = Named("spark");
};

TEST_F(FxPoolTest, InstanceIsCreatedOnceAndReplacedWithItsScene) {
  FXPool* pool = FXPool::instance();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->sceneObject().name(), "FXPool");
  EXPECT_EQ(FXPool::instance(), pool);
  // Puts one entry in the map, so that the empty map after the reset proves a new registry.
  // Comparing pointers would prove nothing, as a new object may get the freed one's address.
  FXPool::getFXObject(spark, 1);
  EXPECT_EQ(pool->fxPool.size(), 1u);

  rt.ResetScene();
  FXPool* fresh = FXPool::instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->fxPool.empty());
  EXPECT_EQ(rt.scene().FindObjectsOfType<FXPool>().size(), 1u);
}

TEST_F(FxPoolTest, InstanceFindsAPoolPlacedInTheScene) {
  FXPool& placed = NewObject("Effects").AddComponent<FXPool>();
  EXPECT_EQ(FXPool::instance(), &placed);
}

TEST_F(FxPoolTest, FirstRequestFillsThePoolUnderTheFxPoolObject) {
  // getFXObject hands out a copy that is still inactive and leaves activation to the caller, which
  // is why the first of the three also passes the inactive check below.
  SceneObject* first = FXPool::getFXObject(spark, 3);
  FXPool* registry = FXPool::instance();
  const ObjectPool& pool = registry->fxPool.at(spark.id());
  ASSERT_EQ(pool.pooledObjects.size(), 3u);
  for (const auto& copy : pool.pooledObjects) {
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform().parent(), &registry->transform());
  }
  EXPECT_EQ(first, pool.pooledObjects[0].get());

  // A later caller's size does not refill or resize the pool.
  FXPool::getFXObject(spark, 10);
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
  // Copies of one template share a pool; another template gets its own.
  FXPool::getFXObject(Template(spark), 1);
  // Same name but a different id, so this makes the second pool; the copied template above went to
  // the existing one.
  FXPool::getFXObject(Named("spark"), 1);
  EXPECT_EQ(registry->fxPool.size(), 2u);
}

TEST_F(FxPoolTest, PrefillMakesThePoolAheadAndTheFirstRequestTakesFromIt) {
  FXPool::Prefill(spark, 3);
  FXPool* registry = FXPool::instance();
  const ObjectPool& pool = registry->fxPool.at(spark.id());
  ASSERT_EQ(pool.pooledObjects.size(), 3u);
  for (const auto& copy : pool.pooledObjects) EXPECT_FALSE(copy->activeSelf());
  // Counted after the fill, so an equal count at the end shows that the request added no object
  // anywhere in the scene.
  const size_t objects = rt.scene().objects().size();

  // A second fill, or a request with another size, changes nothing; the request hands out the
  // first copy made ahead without making one.
  FXPool::Prefill(spark, 10);
  EXPECT_EQ(FXPool::getFXObject(spark, 10), pool.pooledObjects[0].get());
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
  EXPECT_EQ(rt.scene().objects().size(), objects);
}

TEST_F(FxPoolTest, BusyCopiesAreSkippedAndThePoolGrowsWhenAllAreBusy) {
  // InstanceFromPool activates what it returns, and an active copy counts as busy. The second call
  // therefore gets the other copy, and the third, finding both busy, makes the pool grow from 2 to
  // 3 despite the requested size of 2.
  SceneObject* a = ExtensionMethods::InstanceFromPool(spark, 2, nullptr);
  SceneObject* b = ExtensionMethods::InstanceFromPool(spark, 2, nullptr);
  ASSERT_NE(a, b);
  const ObjectPool& pool = FXPool::instance()->fxPool.at(spark.id());
  EXPECT_EQ(pool.pooledObjects.size(), 2u);

  SceneObject* c = ExtensionMethods::InstanceFromPool(spark, 2, nullptr);
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);

  b->SetActive(false);  // back in the pool
  // With a and c still active, b is the one free copy, so it must come back and the pool must stay
  // at 3.
  EXPECT_EQ(ExtensionMethods::InstanceFromPool(spark, 2, nullptr), b);
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
}

TEST_F(FxPoolTest, InstanceFromPoolActivatesUnderTheParentKeepingTheWorldPosition) {
  SceneObject& parent = NewObject("parent");
  parent.transform().SetPosition({10, 20, 0});
  SceneObject* pooled = FXPool::getFXObject(spark, 1);
  // Under a parent at (10, 20, 0) the local position has to become (-7, -16, 0) for the copy to
  // stay at (3, 4, 0) in the world. Keeping (3, 4, 0) as the local position would move it to (13,
  // 24, 0).
  pooled->transform().SetPosition({3, 4, 0});
  pooled->SetActive(false);

  SceneObject* copy = ExtensionMethods::InstanceFromPool(spark, 1, &parent.transform());
  ASSERT_EQ(copy, pooled);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(copy->transform().parent(), &parent.transform());
  EXPECT_EQ(copy->transform().position(), glm::vec3(3, 4, 0));

  copy->SetActive(false);
  SceneObject* atRoot = ExtensionMethods::InstanceFromPool(spark, 1, nullptr);
  EXPECT_EQ(atRoot->transform().parent(), nullptr);
  EXPECT_EQ(atRoot->transform().position(), glm::vec3(3, 4, 0));
}

// Which template names the array form picks over many draws.
std::set<std::string> Picks(const std::vector<Template>& templates, int maxIndex) {
  std::set<std::string> names;
  // Enough draws for every eligible name to turn up, while a name from beyond the limit would show
  // as an extra in the set.
  for (int i = 0; i < 200; ++i) {
    SceneObject* copy = ExtensionMethods::InstanceFromPool(templates, maxIndex, 1, nullptr);
    names.insert(copy->name());
    // Released at once so that the next draw can reuse it; otherwise repeated picks would find
    // busy copies and keep growing the pools.
    copy->SetActive(false);
  }
  return names;
}

TEST_F(FxPoolTest, ArrayFormDrawsFromTheFirstMaxIndexTemplates) {
  Random::Seed(7);
  const std::vector<Template> clouds = {Named("cloud0"), Named("cloud1"), Named("cloud2")};
  struct Case {
    int maxIndex;
    std::set<std::string> expected;
  };
  // A limit of zero or less still gives the first template, and 99 is cut down to the 3 that
  // exist, so neither end leads to an index outside the array.
  const std::vector<Case> cases = {
      {0, {"cloud0"}},
      {-4, {"cloud0"}},
      {1, {"cloud0"}},
      {2, {"cloud0", "cloud1"}},
      {3, {"cloud0", "cloud1", "cloud2"}},
      {99, {"cloud0", "cloud1", "cloud2"}},  // limited to the array
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Picks(clouds, c.maxIndex), c.expected) << "maxIndex " << c.maxIndex;
  }
}

TEST_F(FxPoolTest, ArrayFormWithNoTemplatesLogsAndReturnsNull) {
  LogCapture capture;
  // An empty list has no valid index to draw, so the caller must be ready for a null result.
  EXPECT_EQ(ExtensionMethods::InstanceFromPool(std::vector<Template>{}, 3, 1, nullptr), nullptr);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace qs
