/*
 * Runs small scenes frame by frame and compares what their components saw with exact expectations:
 * hook order, waking, destruction, look-ups and world poses. Components append lines such as
 * "r:Awake" to a log that is usually compared whole, so an extra hook fails a test as surely as a
 * missing one. Destroy starts an object's end at once, but its memory goes only at the end of a
 * frame; tests therefore hold an ObjRef, run a frame, then check that it has gone empty. Cached
 * answers, such as world matrices and look-ups by class, are read repeatedly between changes so
 * that a stale one would show.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/scene/template.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using test::Recorder;
using Log = std::vector<std::string>;

class SceneTest : public test::RuntimeTest {
 protected:
  // The log and id are set only after AddComponent returns. On an active object outside a
  // BuildScope, Awake and OnEnable have run by then and leave no lines; wrap the call in a
  // BuildScope, or use an inactive object, to record them.
  Recorder& Add(SceneObject& o, const std::string& id) {
    auto& r = o.AddComponent<Recorder>();
    r.log = &log;
    r.id = id;
    return r;
  }
};

TEST_F(SceneTest, LifecycleOrderThroughEnableDisableAndDestroy) {
  SceneObject& o = NewObject("o");
  Recorder* rp = nullptr;
  {
    // The scope holds back waking until it closes, so "r:Awake" and "r:OnEnable" are written with
    // the id and log already in place.
    BuildScope build(rt.scene());
    rp = &Add(o, "r");
  }
  Recorder& r = *rp;
  RunFrames(2);
  // The disabled frame adds no lines. Enabling again brings a second OnEnable but no second Awake,
  // and with no frame run before Destroy, the log goes straight on to OnDisable.
  r.SetEnabled(false);
  RunFrames(1);
  r.SetEnabled(true);
  ObjRef<Recorder> ref(&r);
  Destroy(&o);
  EXPECT_TRUE(ref);  // memory goes at the end of the frame
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log, (Log{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:Update", "r:LateUpdate",
                      "r:OnDisable", "r:OnEnable", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(SceneTest, InactiveObjectWakesWhenFirstActivated) {
  SceneObject& parent = NewObject("parent");
  SceneObject& child = NewObject("child", &parent.transform());
  // Switched off before the component is added, so the child is inactive in the hierarchy although
  // its own flag was not touched. Add can then set the log before any hook runs, without a
  // BuildScope.
  parent.SetActive(false);
  Add(child, "c");
  RunFrames(1);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  RunFrames(1);
  // No frame follows, yet the log ends with "c:OnDisable": the hook runs inside SetActive itself.
  parent.SetActive(false);
  EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable", "c:Start", "c:Update", "c:LateUpdate", "c:OnDisable"}));
}

struct Wired : Component {
  int value = 0;
  // Tells three cases apart: -1 if Awake has not run, 0 if it ran before value was assigned, and
  // the assigned number if it ran afterwards.
  int seenInAwake = -1;
  void Awake() override { seenInAwake = value; }
};

TEST_F(SceneTest, TemplatesWakeOnlyOnceTheWholeTreeIsBuilt) {
  // The builder assigns value after AddComponent, so Awake can see 7 only if waking waits until
  // the builder has returned the finished tree.
  Template t("wired", [](Transform* parent) -> SceneObject& {
    SceneObject& root = NewObject("root", parent);
    SceneObject& leaf = NewObject("leaf", &root.transform());
    leaf.AddComponent<Wired>().value = 7;  // a field set after the component was added
    return root;
  });
  SceneObject& holder = NewObject("holder");
  SceneObject& a = t.Instantiate(&holder.transform());
  // glm::quat takes w first, so this is the identity rotation. With no parent, the position passed
  // in is also the world position.
  SceneObject& b = t.Instantiate(nullptr, glm::vec3(3, 4, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(a.transform().Find("leaf")->sceneObject().GetComponent<Wired>()->seenInAwake, 7);
  EXPECT_EQ(a.transform().parent(), &holder.transform());
  EXPECT_EQ(b.transform().position(), glm::vec3(3, 4, 0));
  EXPECT_NE(&a, &b);
}

TEST_F(SceneTest, FindByTypeSeesOnlyActiveObjects) {
  SceneObject& first = NewObject("first");
  first.AddComponent<Wired>();
  SceneObject& second = NewObject("second");
  Wired& w2 = second.AddComponent<Wired>();
  first.SetActive(false);
  // Both objects carry a Wired, but first is inactive, so the plain look-ups see one. Passing true
  // counts inactive objects too and gives two.
  EXPECT_EQ(FindObjectOfType<Wired>(), &w2);
  EXPECT_EQ(FindObjectsOfType<Wired>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<Wired>(true).size(), 2u);
}

TEST_F(SceneTest, LoadingASceneDestroysEveryComponentOfTheOldOne) {
  // Static, so that the scene builders below can use it without capturing anything.
  static Log* sceneLog = nullptr;
  sceneLog = &log;
  SceneRegistry::Register("TestA", [] {
    auto& r = NewObject("a").AddComponent<Recorder>();
    r.log = sceneLog;
    r.id = "a";
  });
  SceneRegistry::Register("TestB", [] {
    auto& r = NewObject("b").AddComponent<Recorder>();
    r.log = sceneLog;
    r.id = "b";
  });
  // Swaps scenes before returning. The builder sets the log after AddComponent, yet "a:Awake" is
  // recorded, so a loaded scene wakes only after its builder has finished.
  ASSERT_TRUE(rt.LoadSceneNow("TestA"));
  RunFrames(1);
  ObjRef<Recorder> a(FindObjectOfType<Recorder>());
  // This only asks for the swap. The old scene still gets one whole frame, hence the second
  // "a:Update" and "a:LateUpdate"; then it is torn down and b wakes. There is no "b:Start",
  // because no frame has run in the new scene.
  EXPECT_TRUE(rt.LoadScene("TestB"));
  RunFrames(1);  // the swap happens at the end of this frame
  EXPECT_FALSE(a);
  EXPECT_EQ(rt.scene().name(), "TestB");
  EXPECT_EQ(log, (Log{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate",
                      "a:OnDisable", "a:OnDestroy", "b:Awake", "b:OnEnable"}));
  EXPECT_FALSE(rt.LoadScene("NoSuchScene"));
}

TEST_F(SceneTest, TransformsComposeAndReparentKeepingTheWorldPose) {
  SceneObject& parent = NewObject("parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  SceneObject& child = NewObject("child", &parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  glm::vec3 p = child.transform().position();
  // The local point (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved by
  // the parent's (10, 0) to (10, 2).
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);

  // By default SetParent keeps the world pose by rewriting the local values: without a parent, the
  // local scale becomes the 2 that used to come from above.
  child.transform().SetParent(nullptr);
  p = child.transform().position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(child.transform().localScale().x, 2, 1e-4);

  // Local values kept instead: (10, 2) scaled by 2 and turned by 90 degrees, from (10, 0).
  child.transform().SetParent(&parent.transform(), false);
  // Worked through: (10, 2) doubles to (20, 4), turns to (-4, 20), and adding (10, 0) gives (6,
  // 20). Reading it here also fills the cache that the parent's move must then make stale.
  EXPECT_NEAR(child.transform().position().x, 6, 1e-4);
  EXPECT_NEAR(child.transform().position().y, 20, 1e-4);

  // Moving the parent moves the (cached) child.
  parent.transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child.transform().position().x, -4, 1e-4);
  EXPECT_EQ(parent.transform().Find("child"), &child.transform());
  EXPECT_EQ(child.transform().GetSiblingIndex(), 0);
}

// World values are cached; each must stay exactly what working it out afresh from the local
// values gives, whatever moved, turned, scaled or changed parents, and whichever was read last.
struct WorldPose {
  glm::mat4 matrix;
  glm::quat rotation;
  glm::vec3 scale;
};
// Walks up to the root and combines on the way back down, without reading any cached world value.
// Rotation and scale are combined on their own, not taken out of the matrix. The results are
// compared exactly, so the order of the multiplications matters as well as the mathematics.
WorldPose Afresh(const Transform& t) {
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(glm::mat4(1.0f), t.localScale());
  if (!t.parent()) return {local, t.localRotation(), t.localScale()};
  const WorldPose above = Afresh(*t.parent());
  return {above.matrix * local, above.rotation * t.localRotation(), above.scale * t.localScale()};
}

TEST_F(SceneTest, CachedWorldValuesFollowEveryChangeAbove) {
  Transform& a = NewObject("a").transform();
  Transform& b = NewObject("b", &a).transform();
  Transform& c = NewObject("c", &b).transform();
  Transform& d = NewObject("d", &a).transform();
  Transform* all[] = {&a, &b, &c, &d};
  // The tree starts as a over b over c, with d also under a. The steps take c to d and back, then
  // cut b loose, so scaling a must reach d but not b; the last step puts b and c beneath d.
  const std::vector<std::function<void()>> steps = {
      [&] { c.SetLocalPosition({1, 2, 0}); },
      [&] { b.SetLocalEulerAngles({0, 0, 30}); },
      [&] { a.SetLocalPosition({5, -3, 1}); },  // moves all, turns nothing
      [&] { a.SetLocalScale({2, 0.5f, 1}); },
      [&] { c.SetPosition({7, 7, 0}); },
      [&] { b.SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1))); },
      [&] { c.SetParent(&d); },
      [&] { d.SetLocalEulerAngles({0, 0, -45}); },
      [&] { c.SetParent(&b, false); },
      [&] { b.SetParent(nullptr); },
      [&] { a.SetLocalScale({1, 3, 1}); },
      [&] { b.SetParent(&d); },
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    // Only some read after each step, so later steps find caches half clean.
    for (size_t k = 0; k < 4; ++k) {
      Transform& t = *all[(i + k) % 4];
      // Indices follow i + k, so the set that is read shifts from step to step. For example, d is
      // first read at step 4, after a has been moved and scaled with d's cache untouched.
      if ((i + k) % 3 == 0) continue;
      const WorldPose want = Afresh(t);
      EXPECT_EQ(t.localToWorldMatrix(), want.matrix) << "step " << i << " " << t.sceneObject().name();
      EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(want.matrix)) << "step " << i;
      EXPECT_EQ(t.rotation(), want.rotation) << "step " << i << " " << t.sceneObject().name();
      EXPECT_EQ(t.lossyScale(), want.scale) << "step " << i << " " << t.sceneObject().name();
    }
  }
}

// A second base (the way UI handlers are interfaces) lies at an offset inside the component:
// look-ups by class give the very pointer a cast gives, for every class that has it or not.
struct Handler {
  virtual ~Handler() = default;
  virtual int Handle() { return 1; }
  int handled = 0;
};
// Comes before Handler among Button's bases and holds data, so in the usual object layouts a
// Handler pointer differs from the component's own address.
struct Padding {
  virtual ~Padding() = default;
  double pad[3] = {};
};
struct Button : Component, Padding, Handler {
  int Handle() override { return 2; }
};
struct Toggle : Button {};
struct Plain : Component {};

TEST_F(SceneTest, LookUpsByClassMatchCastsThroughEveryBase) {
  SceneObject& o = NewObject("o");
  // The order of adding matters: toggle comes before button, and since a Toggle is also a Button,
  // every single look-up that fits both must return toggle.
  Plain& plain = o.AddComponent<Plain>();
  Toggle& toggle = o.AddComponent<Toggle>();
  Button& button = o.AddComponent<Button>();
  for (int pass = 0; pass < 2; ++pass) {  // the first pass learns what the second reads back
    EXPECT_EQ(o.GetComponent<Handler>(), static_cast<Handler*>(&toggle));
    // A virtual call through the found pointer: 2 comes from Button's override, whereas Handler's
    // own version returns 1.
    EXPECT_EQ(o.GetComponent<Handler>()->Handle(), 2);
    EXPECT_EQ(o.GetComponent<Button>(), &toggle);
    EXPECT_EQ(o.GetComponent<Plain>(), &plain);
    EXPECT_EQ(o.GetComponent<Padding>(), static_cast<Padding*>(&toggle));
    std::vector<Handler*> handlers;
    o.GetComponents(handlers);
    EXPECT_EQ(handlers, (std::vector<Handler*>{static_cast<Handler*>(&toggle), static_cast<Handler*>(&button)}));
    std::vector<Toggle*> toggles;
    o.GetComponents(toggles);
    EXPECT_EQ(toggles, std::vector<Toggle*>{&toggle});
  }
  SceneObject& other = NewObject("other");
  // Here the answer is null, and it must stay null once a Plain is added, even though other
  // objects have already taught the look-up where a Handler lies in other classes.
  EXPECT_EQ(other.GetComponent<Handler>(), nullptr);
  other.AddComponent<Plain>();
  EXPECT_EQ(other.GetComponent<Handler>(), nullptr);
  EXPECT_EQ(other.GetComponent<Transform>(), &other.transform());
}

TEST_F(SceneTest, DestroyingAParentTakesItsSubtree) {
  SceneObject& parent = NewObject("parent");
  SceneObject& child = NewObject("child", &parent.transform());
  {
    BuildScope build(rt.scene());
    Add(child, "c");
  }
  ObjRef<SceneObject> c(&child);
  // Only the parent is named, yet the child gets its OnDisable and OnDestroy too. No frame ran
  // before the request, so the log has no Start or Update.
  Destroy(&parent);
  RunFrames(1);
  EXPECT_FALSE(c);
  EXPECT_TRUE(rt.scene().roots().empty());
  EXPECT_EQ(log, (Log{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnDestroy"}));
}

// The frame loop calls only the hooks a class overrides, however it overrides them.
struct HookLogger : Component {
  Log* log = nullptr;
  std::string id;
  void Note(const char* hook) {
    // Silent while log is null, so a hook that runs before the test hands over its log leaves no
    // trace.
    if (log) log->push_back(id + ":" + hook);
  }
};
struct NoHooks : HookLogger {};
struct PublicFixed : HookLogger {
  void FixedUpdate() override { Note("Fixed"); }
};
class PrivateUpdate : public HookLogger {
  // Access is checked against the type used in the call, so a private override is still reached
  // through Component. Finding out which hooks a class overrides must cope with this as well.
  void Update() override { Note("Update"); }
};
struct LateFromBase : HookLogger {
 protected:
  void LateUpdate() override { Note("Late"); }
};
// Declares nothing itself; the loop has to notice that LateUpdate was overridden one class further
// up.
struct DerivedOfLate : LateFromBase {};
// Adds a logger from its Update and destroys its own object from its LateUpdate, once.
struct Spawner : HookLogger {
  int frames = 0;
  void Update() override {
    Note("Update");
    // The component spawned in the first frame is not called in that frame's late phase; its first
    // line, "spawned:Late", comes in the second.
    if (++frames == 1) {
      auto& late = NewObject("spawned").AddComponent<DerivedOfLate>();
      late.log = log;
      late.id = "spawned";
    }
  }
  void LateUpdate() override {
    Note("Late");
    if (frames == 2) Destroy(&sceneObject());
  }
};

TEST_F(SceneTest, FrameLoopCallsEachOverriddenHookInOrderAndNothingElse) {
  Log calls;
  auto add = [&](auto& component, const std::string& id) {
    component.log = &calls;
    component.id = id;
  };
  SceneObject& o = NewObject("o");
  add(o.AddComponent<NoHooks>(), "none");
  add(o.AddComponent<PublicFixed>(), "fixed");
  add(NewObject("spawner").AddComponent<Spawner>(), "spawner");
  add(o.AddComponent<PrivateUpdate>(), "private");
  add(o.AddComponent<DerivedOfLate>(), "derived");
  // The log splits into five, six and four lines. Within a phase, calls follow the order in which
  // components were added, across objects: spawner comes before private. Spawner destroys itself
  // late in frame two, so it is missing from frame three.
  RunFrames(3, 0.02);  // one fixed step a frame
  EXPECT_EQ(calls, (Log{"fixed:Fixed", "spawner:Update", "private:Update", "spawner:Late", "derived:Late",
                        "fixed:Fixed", "spawner:Update", "private:Update", "spawner:Late", "derived:Late",
                        "spawned:Late", "fixed:Fixed", "private:Update", "derived:Late", "spawned:Late"}));
}

// Destroys another object from its own end: while it is being disabled (inside the request)
// or destroyed (inside the end-of-frame flush).
class DestroysAnother : public Component {
 public:
  // A weak handle: it turns false once the target's memory is gone, which the hooks check before
  // using it.
  ObjRef<SceneObject> other;
  bool onDisable = false;
  void OnDisable() override {
    if (onDisable && other) Destroy(other.get());
  }
  void OnDestroy() override {
    if (!onDisable && other) Destroy(other.get());
  }
};

TEST_F(SceneTest, ObjectsDestroyedFromAnotherObjectsEndGoInTheSameFrame) {
  for (bool fromOnDisable : {true, false}) {
    const size_t before = rt.scene().objects().size();
    SceneObject& first = NewObject("first");
    SceneObject& second = NewObject("second");
    SceneObject& third = NewObject("third");
    SceneObject& bystander = NewObject("bystander");
    Recorder& kept = Add(bystander, "kept");
    auto& a = first.AddComponent<DestroysAnother>();
    a.other = &second;
    a.onDisable = fromOnDisable;
    auto& b = second.AddComponent<DestroysAnother>();
    b.other = &third;
    b.onDisable = fromOnDisable;
    Add(third, "third");
    ObjRef<SceneObject> f(&first), s(&second), t(&third);
    // First, second and third form a chain. With onDisable set, this one call disables all three
    // before any frame runs; otherwise each link is asked for from the OnDestroy of the one
    // before, during the end-of-frame flush.
    Destroy(&first);
    RunFrames(1);
    EXPECT_FALSE(f) << fromOnDisable;
    EXPECT_FALSE(s) << fromOnDisable;
    EXPECT_FALSE(t) << fromOnDisable;
    Log thirds;
    for (const auto& line : log) {
      if (line.rfind("third:", 0) == 0) thirds.push_back(line);
    }
    // Disabled at the request, before its first update; or, asked from a flush, after this frame's.
    const Log ending = fromOnDisable ? Log{"third:OnDisable", "third:OnDestroy"}
                                     : Log{"third:Start", "third:Update", "third:LateUpdate", "third:OnDisable",
                                           "third:OnDestroy"};
    EXPECT_EQ(thirds, ending) << fromOnDisable;
    // The update list must hold neither empty slots nor components of the three destroyed objects
    // once the frame is over.
    for (Component* c : rt.scene().updateList()) {
      ASSERT_NE(c, nullptr);
      const std::string& name = c->sceneObject().name();
      EXPECT_TRUE(name != "first" && name != "second" && name != "third") << name << " " << fromOnDisable;
    }
    // Only the bystander is left of the four objects made in this pass. It is then destroyed and
    // the log cleared, so the second pass starts from the same state.
    EXPECT_EQ(rt.scene().objects().size(), before + 1) << fromOnDisable;
    EXPECT_TRUE(kept.isActiveAndEnabled());
    Destroy(&bystander);
    RunFrames(1);
    log.clear();
  }
}

}  // namespace
}  // namespace qs
