// Effect visuals: the elastic grow-in and shrink-out, time-outs, particles, and how a copy
// returns to its pool by deactivating itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effects/fx_pool.h"
#include "effects/fxso.h"
#include "effects/lightning_flash.h"
#include "effects/visual_fx.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using FXType = VisualFX::FXType;
using Anim = VisualFX::Animation;

// Remembers the scale the copy had when it went back to the pool.
struct ScaleAtDisable : Component {
  glm::vec3 scale{-1.0f};
  void OnDisable() override { scale = transform().localScale(); }
};

Template Visual(const std::string& name, std::function<void(VisualFX&)> setup) {
  return Template(name, [name, setup](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject(name, parent);
    o.AddComponent<ScaleAtDisable>();
    setup(o.AddComponent<VisualFX>());
    return o;
  });
}

class VisualFxTest : public test::RuntimeTest {
 protected:
  static constexpr double kDt = 0.05;

  SceneObject* Raise(const Template& visual, float scale = 1.0f) {
    FXSO fx;
    fx.visualFX = {visual};
    fx.poolSize = 1;
    fx.Raise({0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, scale);
    const ObjectPool& pool = FXPool::instance()->fxPool.at(visual.id());
    for (auto it = pool.pooledObjects.rbegin(); it != pool.pooledObjects.rend(); ++it) {
      if ((*it)->activeSelf()) return it->get();
    }
    return nullptr;
  }
  // Frames run until the copy deactivates itself; -1 if it is still active after `limit`.
  int FramesUntilInactive(SceneObject* copy, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      RunFrames(1, kDt);
      if (!copy->activeSelf()) return i;
    }
    return -1;
  }
};

TEST_F(VisualFxTest, ElasticGrowInStartsAtZeroOvershootsAndEndsAtExactlyTheRaisedScale) {
  Template pop = Visual("pop", [](VisualFX& v) {
    v.inAnimation = Anim::ElasticGrowOut;
    v.inTime = 0.5f;
  });
  SceneObject* copy = Raise(pop, 1.0f);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().localScale(), glm::vec3(0.0f));
  float highest = 0;
  for (int i = 0; i < 12; ++i) {
    RunFrames(1, kDt);
    highest = std::max(highest, copy->transform().localScale().x);
  }
  EXPECT_GT(highest, 1.0f);
  EXPECT_EQ(copy->transform().localScale(), glm::vec3(1.0f));
  EXPECT_TRUE(copy->activeSelf());  // no display time: it stays

  // Raised at another scale, it grows to that scale.
  SceneObject* big = Raise(pop, 2.0f);
  RunFrames(12, kDt);
  EXPECT_EQ(big->transform().localScale(), glm::vec3(2.0f));
}

TEST_F(VisualFxTest, TimeOutShrinksToExactlyZeroThenReturnsTheCopy) {
  Template flash = Visual("flash", [](VisualFX& v) {
    v.displayTime = 0.5f;
    v.outAnimation = Anim::ElasticGrowOut;
    v.outTime = 0.25f;
  });
  SceneObject* copy = Raise(flash);
  const int frames = FramesUntilInactive(copy);
  // 0.5 s shown, then 0.25 s of shrinking (give or take the frame each wait ends on).
  EXPECT_GE(frames, 15);
  EXPECT_LE(frames, 17);
  EXPECT_EQ(copy->GetComponent<ScaleAtDisable>()->scale, glm::vec3(0.0f));
}

TEST_F(VisualFxTest, TimeOutWithoutOutAnimationReturnsTheCopyAtTheDisplayTime) {
  Template mark = Visual("mark", [](VisualFX& v) { v.displayTime = 0.5f; });
  SceneObject* copy = Raise(mark, 3.0f);
  EXPECT_EQ(FramesUntilInactive(copy), 10);
  EXPECT_EQ(copy->GetComponent<ScaleAtDisable>()->scale, glm::vec3(3.0f));

  // Back in the pool: the next raise reuses it.
  EXPECT_EQ(Raise(mark), copy);
}

TEST_F(VisualFxTest, VisualsWithoutATimeOutStayAndAreNotReused) {
  for (FXType type : {FXType::Shader, FXType::Sprite, FXType::Static, FXType::Particles}) {
    const std::string name = "stay" + std::to_string(static_cast<int>(type));
    Template stay = Visual(name, [type](VisualFX& v) { v.fxType = type; });  // a Particles one without ps
    SceneObject* first = Raise(stay);
    RunFrames(200, kDt);
    EXPECT_TRUE(first->activeSelf()) << name;
    SceneObject* second = Raise(stay);
    EXPECT_NE(second, first) << name;
    EXPECT_EQ(FXPool::instance()->fxPool.at(stay.id()).pooledObjects.size(), 2u) << name;
  }
}

Template Sparks(float displayTime) {
  return Template("sparks", [displayTime](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject("sparks", parent);
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.main().loop = false;
    ps.main().duration = 0.2f;
    ps.main().startLifetime = MinMax(0.3f);
    ps.main().playOnAwake = false;
    ps.emission().rateOverTime = MinMax(0);
    ps.emission().bursts = {{0.0f, 5}};
    auto& v = o.AddComponent<VisualFX>();
    v.fxType = FXType::Particles;
    v.ps = &ps;
    v.displayTime = displayTime;
    return o;
  });
}

TEST_F(VisualFxTest, ParticlesPlayAndReturnTheCopyWhenTheyHaveStopped) {
  SceneObject* copy = Raise(Sparks(0));
  auto* ps = copy->GetComponent<ParticleSystem>();
  EXPECT_TRUE(ps->isPlaying());
  const int frames = FramesUntilInactive(copy);
  ASSERT_GT(frames, 0);
  EXPECT_GE(frames * kDt, 0.3 - 1e-6);  // the burst's particles lived their 0.3 s
  EXPECT_LE(frames * kDt, 0.6);
}

TEST_F(VisualFxTest, WhicheverOfParticlesAndTimeOutEndsFirstReturnsTheCopy) {
  SceneObject* copy = Raise(Sparks(0.1f));
  EXPECT_EQ(FramesUntilInactive(copy), 2);
}

TEST_F(VisualFxTest, PlayWhenCreatedPlaysAFreshCopyAtOnce) {
  Template self = Visual("self", [](VisualFX& v) {
    v.playWhenCreated = true;
    v.inAnimation = Anim::ElasticGrowOut;
    v.displayTime = 0.2f;
  });
  SceneObject& copy = self.Instantiate();
  EXPECT_EQ(copy.transform().localScale(), glm::vec3(0.0f));  // the grow-in has begun
  EXPECT_EQ(FramesUntilInactive(&copy), 4);
}

// The lightning's white-out covers the whole view wherever the camera looks (no edge across
// the sky), the bolt stays at the flashing cloud it was raised at, and both fade out.
TEST_F(VisualFxTest, TheLightningSheetCoversTheWholeViewAndFadesWithItsBolt) {
  SpriteRenderer* sheet = nullptr;
  SpriteRenderer* bolt = nullptr;
  {
    BuildScope scope(rt.scene());
    SceneObject& cam = NewObject("Camera");
    cam.transform().SetPosition({30, 95, -100});
    Camera& camera = cam.AddComponent<Camera>();
    camera.orthographicSize = 180;
  }
  Template flash("flash", [&sheet, &bolt](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject("flash", parent);
    SceneObject& b = NewObject("bolt", &o.transform());
    bolt = &b.AddComponent<SpriteRenderer>();
    bolt->sprite = Sprites::Solid(Color::white);
    SceneObject& s = NewObject("sheet", &o.transform());
    sheet = &s.AddComponent<SpriteRenderer>();
    sheet->sprite = Sprites::Solid(Color::white);  // one unit, centred: scaled over the view
    auto& fx = o.AddComponent<LightningFlash>();
    fx.displayTime = 0.5f;
    fx.bolt = bolt;
    fx.sheet = sheet;
    return o;
  });
  FXSO fx;
  fx.visualFX = {flash};
  fx.poolSize = 1;
  fx.Raise({-40, 200, 0}, glm::quat(1, 0, 0, 0), nullptr, 1.0f);
  ASSERT_NE(sheet, nullptr);
  const Camera& camera = *Camera::main();
  const float halfWidth = camera.orthographicSize * camera.aspect();
  const Bounds b = sheet->bounds();
  EXPECT_LE(b.min().x, 30 - halfWidth);
  EXPECT_GE(b.max().x, 30 + halfWidth);
  EXPECT_LE(b.min().y, 95 - 180.0f);
  EXPECT_GE(b.max().y, 95 + 180.0f);
  EXPECT_NEAR(bolt->transform().position().x, -40, 1e-4f) << "the bolt comes from the flashing cloud";
  RunFrames(1, kDt);
  const float first = sheet->color.a;
  EXPECT_GT(first, 0.5f);
  float last = first;
  int rises = 0;  // the one flicker
  for (int i = 0; i < 8; ++i) {
    RunFrames(1, kDt);
    rises += sheet->color.a > last + 1e-6f ? 1 : 0;
    last = sheet->color.a;
  }
  EXPECT_LE(rises, 1);
  EXPECT_LT(last, 0.05f);
  EXPECT_LT(bolt->color.a, 0.05f);
}

}  // namespace
}  // namespace qs
