/*
 * Exercises DoTween01, ObjectPool and Singleton inside the fixture's runtime, with RunFrames
 * moving time on. The tween tests record the values handed to the step callback and compare the
 * sequence. The pool tests read pooledObjects directly to tie a returned pointer to its slot. The
 * singleton tests count Init calls and scene objects, also across a scene reset and a second
 * runtime.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/object_pool.h"
#include "core/singleton.h"
#include "core/tweening_extension_methods.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

namespace T = TweeningExtensionMethods;

class CoreRuntimeTest : public test::RuntimeTest {};

TEST_F(CoreRuntimeTest, Tween01StepsFromZeroToExactlyOneThenCallsBack) {
  SceneObject& o = NewObject("target");
  std::vector<float> steps;
  int callbacks = 0;
  RunFrames(1, 0.125);
  T::DoTween01(
      o, [&](float t) { steps.push_back(t); }, 0.5f,
      [&] {
        ++callbacks;
        steps.push_back(-1);  // marks when the callback ran
      });
  EXPECT_EQ(steps, (std::vector<float>{0.0f}));  // the first step is made at once
  // Each frame advances 0.125 / 0.5 = 0.25, so the fourth reaches 1 and runs the callback in that
  // same frame, after the last step. These fractions are exact in binary, which allows comparing
  // without tolerance.
  RunFrames(4, 0.125);
  EXPECT_EQ(steps, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, -1}));
  EXPECT_EQ(callbacks, 1);
}

TEST_F(CoreRuntimeTest, Tween01WithNoTimeFinishesAtOnce) {
  SceneObject& o = NewObject("target");
  std::vector<float> steps;
  bool done = false;
  T::DoTween01(
      o, [&](float t) { steps.push_back(t); }, 0.0f, [&] { done = true; });
  // No frame has run: with zero duration the step to 1 and the callback both happen inside the
  // DoTween01 call, and no step at 0 is made.
  EXPECT_EQ(steps, (std::vector<float>{1.0f}));
  EXPECT_TRUE(done);
}

TEST_F(CoreRuntimeTest, TweenStopsWithItsTargetWithoutFinishing) {
  SceneObject& o = NewObject("target");
  std::vector<float> steps;
  bool done = false;
  T::DoTween01(
      o, [&](float t) { steps.push_back(t); }, 1.0f, [&] { done = true; });
  RunFrames(3);
  o.SetActive(false);
  // At 1/60 s a frame this is about 1.7 s, longer than the whole tween, so one still running would
  // have finished.
  RunFrames(100);
  EXPECT_FALSE(done);
  EXPECT_LT(steps.back(), 1.0f);
}

TEST_F(CoreRuntimeTest, TweensStandStillWhilePaused) {
  SceneObject& o = NewObject("target");
  float last = -1;
  T::DoTween01(
      o, [&](float t) { last = t; }, 1.0f);
  // Gets the tween under way first; a value stuck at the start would prove little about pausing.
  RunFrames(10);
  Time::SetTimeScale(0);
  RunFrames(1);  // this frame still shows the time of the last running one
  float before = last;
  RunFrames(100);
  EXPECT_FLOAT_EQ(last, before);
  Time::SetTimeScale(1);
}

TEST_F(CoreRuntimeTest, StartFrameRoutineAddsAHostOnlyWhenNeeded) {
  SceneObject& bare = NewObject("bare");
  EXPECT_EQ(bare.components().size(), 1u);  // just the transform
  T::DoTween01(
      bare, [](float) {}, 1.0f);
  // The first tween adds one component to run on, and the second finds it there: 1, 2, 2.
  EXPECT_EQ(bare.components().size(), 2u);
  T::DoTween01(
      bare, [](float) {}, 1.0f);
  EXPECT_EQ(bare.components().size(), 2u);
}

struct Marker : Component {
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

// Copies are made active, so an inactive one in a new pool was switched off by the pool.
Template MarkerTemplate() {
  return Template("marker", [](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject("marker", parent);
    o.AddComponent<Marker>();
    return o;
  });
}

TEST_F(CoreRuntimeTest, PoolReusesFreeCopiesAndGrowsWhenAllAreBusy) {
  SceneObject& holder = NewObject("holder");
  ObjectPool pool(MarkerTemplate(), true, 2, &holder.transform());
  ASSERT_EQ(pool.pooledObjects.size(), 2u);
  for (auto& o : pool.pooledObjects) EXPECT_FALSE(o->activeSelf());

  // A copy counts as free while it is inactive, and being handed out does not change that. The
  // caller claims it by activating it, which is why b below comes from the second slot.
  SceneObject* a = pool.GetPooledObject();
  EXPECT_EQ(a, pool.pooledObjects[0].get());
  EXPECT_FALSE(a->activeSelf());  // the pool never activates
  a->SetActive(true);
  SceneObject* b = pool.GetPooledObject();
  EXPECT_EQ(b, pool.pooledObjects[1].get());
  b->SetActive(true);
  SceneObject* c = pool.GetPooledObject();
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
  EXPECT_TRUE(c->activeSelf());  // a grown copy comes as made
  a->SetActive(false);
  // With the other two copies active, the one just switched off is the only free one, so the
  // search returns to slot 0.
  EXPECT_EQ(pool.GetPooledObject(), a);

  ObjectPool fixed(MarkerTemplate(), false, 1, nullptr);
  fixed.GetPooledObject()->SetActive(true);
  // A pool that may not grow answers null when all its copies are busy, so its callers must check
  // the pointer.
  EXPECT_EQ(fixed.GetPooledObject(), nullptr);
}

TEST_F(CoreRuntimeTest, PoolReplacesADestroyedCopy) {
  ObjectPool pool(MarkerTemplate(), true, 1, nullptr);
  SceneObject* first = pool.pooledObjects[0].get();
  Destroy(first);
  // The frame lets the destruction take effect; first is not used after it.
  RunFrames(1);
  SceneObject* fresh = pool.GetPooledObject();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(pool.pooledObjects.size(), 1u);
  EXPECT_EQ(pool.pooledObjects[0].get(), fresh);
  // A replacement takes over the slot and comes inactive, unlike a copy added by growth.
  EXPECT_FALSE(fresh->activeSelf());
}

class Solo : public Singleton<Solo> {
 public:
  int inits = 0;

 protected:
  void Init() override { ++inits; }
};

TEST_F(CoreRuntimeTest, SingletonIsCreatedOnceAndDiesWithItsScene) {
  size_t before = rt.scene().objects().size();
  Solo* s = Solo::instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->inits, 1);
  EXPECT_EQ(Solo::instance(), s);
  EXPECT_EQ(rt.scene().objects().size(), before + 1);
  // The object is named after the full type, so moving or renaming Solo changes this string. The
  // spelling of the unnamed namespace is that of GCC and Clang.
  EXPECT_EQ(s->sceneObject().name(), "qs::(anonymous namespace)::Solo");
  rt.ResetScene();
  Solo* again = Solo::instance();
  // The count belongs to the instance, so 1 means a new object was initialised once. Comparing
  // with s would prove nothing, since its memory may have been reused.
  EXPECT_EQ(again->inits, 1);
  EXPECT_EQ(rt.scene().objects().size(), 1u);
}

TEST_F(CoreRuntimeTest, SingletonIsEachRuntimesOwn) {
  Solo* mine = Solo::instance();
  {
    Runtime other;  // current while it lives
    Solo* theirs = Solo::instance();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirs->sceneObject().scene(), &other.scene());
  }
  // Once the inner runtime has ended, the outer one is current again with its instance unchanged.
  EXPECT_EQ(Solo::instance(), mine);
}

TEST_F(CoreRuntimeTest, SingletonFindsAnExistingInstanceWithoutInit) {
  Solo& placed = NewObject("placed").AddComponent<Solo>();
  EXPECT_EQ(Solo::instance(), &placed);
  // Init runs when instance() has to create the object, not when it finds one already placed, so
  // setup that a placed instance needs cannot rely on Init.
  EXPECT_EQ(placed.inits, 0);
}

}  // namespace
}  // namespace qs
