// The container (weight class, tint, campaign logo) and the load gauge beside the spreader.
#include <gtest/gtest.h>

#include <array>

#include "crane/container.h"
#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/render/sprite_renderer.h"
#include "support/runtime_fixture.h"
#include "ui/weight_level.h"

namespace qs {
namespace {

// Indexed by weight minus 1: Light is green, Medium yellow, Heavy red.
const std::vector<Color> kWeightColors{Color::green, Color::yellow, Color::red};

class CargoTest : public test::RuntimeTest {
 protected:
  // A container as its template makes it: tinted sprite, the logo on a disabled first child.
  Container& MakeContainer(bool withLogo = true) {
    // Has to stay open until weightColors is set. The container tints itself as it starts up, and
    // the next test finds it tinted although the colours arrive after AddComponent.
    BuildScope build(rt.scene());
    SceneObject& o = NewObject("container");
    o.AddComponent<SpriteRenderer>();
    if (withLogo) NewObject("logo", &o.transform()).AddComponent<SpriteRenderer>().SetEnabled(false);
    Container& c = o.AddComponent<Container>();
    c.weightColors = kWeightColors;
    return c;
  }
  // Only for containers made with a logo, since it reads the first child without checking that
  // there is one.
  static SpriteRenderer* Logo(Container& c) {
    return c.transform().GetChild(0)->sceneObject().GetComponent<SpriteRenderer>();
  }
};

TEST_F(CargoTest, CreatedContainerDrawsEveryClassAndWearsItsColour) {
  Random::Seed(11);
  std::array<int, 3> counts{};
  for (int i = 0; i < 1500; ++i) {
    Container& c = MakeContainer();
    const int w = static_cast<int>(c.weight);
    // These are assertions that stop the test, because w - 1 is used as an index right after.
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 3);
    ++counts[static_cast<size_t>(w - 1)];
    ASSERT_EQ(c.spr.get(), c.GetComponent<SpriteRenderer>());
    ASSERT_EQ(c.spr->color, kWeightColors[static_cast<size_t>(w - 1)]);
  }
  // 1500 draws over three classes give 500 each; 75 is about four standard deviations.
  for (int n : counts) EXPECT_NEAR(n, 500, 75);
}

TEST_F(CargoTest, SetWeightRetintsAndNormalises) {
  struct Case {
    Container::Weight weight;
    Color color;
    float normalized;
  };
  for (const Case& k :
       {Case{Container::Weight::Heavy, Color::red, 1.0f}, Case{Container::Weight::Medium, Color::yellow, 2.0f / 3.0f},
        Case{Container::Weight::Light, Color::green, 1.0f / 3.0f}}) {
    // A new container has already drawn a random class, which SetWeight must override. The
    // normalised value is the class divided by 3, so Heavy gives 1.
    Container& c = MakeContainer();
    c.SetWeight(k.weight);
    EXPECT_EQ(c.weight, k.weight);
    EXPECT_EQ(c.spr->color, k.color);
    EXPECT_FLOAT_EQ(c.GetNormalizedWeight(), k.normalized);
  }
}

TEST_F(CargoTest, CampaignLogoOnAboutOneContainerInFourOnlyInCampaigns) {
  Random::Seed(2024);
  GameStatusSO campaign;
  campaign.isONGCampaign = true;
  GameStatusSO normal;
  int shown = 0;
  for (int i = 0; i < 2000; ++i) {
    Container& c = MakeContainer();
    ASSERT_FALSE(Logo(c)->enabled());
    c.SetupONGLogo(&campaign);
    // The flag and the visible logo must agree whether or not the draw chose this container.
    ASSERT_EQ(c.hasONGLogo, Logo(c)->enabled());
    shown += c.hasONGLogo ? 1 : 0;

    Container& plain = MakeContainer();
    plain.SetupONGLogo(&normal);
    ASSERT_FALSE(plain.hasONGLogo);
    ASSERT_FALSE(Logo(plain)->enabled());
  }
  // A quarter of 2000 is 500, and 70 is between three and four standard deviations. The seed makes
  // the outcome repeatable.
  EXPECT_NEAR(shown, 500, 70);
}

TEST_F(CargoTest, MissingConfigurationIsLoggedNotFatal) {
  LogCapture capture;
  {
    // The inner block closes the build scope before the container is looked up and used.
    BuildScope build(rt.scene());
    NewObject("bare").AddComponent<Container>();  // no colours, no sprite, no logo child
  }
  auto* c = rt.scene().FindObjectOfType<Container>();
  ASSERT_NE(c, nullptr);
  c->ShowONGLogo();
  EXPECT_TRUE(c->hasONGLogo);  // still carried over when the spreader swaps containers
  c->SetupONGLogo(nullptr);
  RunFrames(2);
  EXPECT_GE(capture.Count(LogLevel::Warning), 2);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);

  Container& noColours = MakeContainer();
  noColours.weightColors.clear();
  // Blue is not among the weight colours, so finding it unchanged shows that SetWeight left the
  // tint alone while still storing the class.
  noColours.spr->color = Color::blue;
  noColours.SetWeight(Container::Weight::Heavy);
  EXPECT_EQ(noColours.weight, Container::Weight::Heavy);
  EXPECT_EQ(noColours.spr->color, Color::blue);
}

TEST_F(CargoTest, GaugeGlidesTowardItsLevelKeepingXAndZ) {
  SceneObject& o = NewObject("gauge");
  // The height is that of LEVEL_0, so the first frame moves nothing. X and z are not zero, so a
  // gauge that reset them would be caught.
  o.transform().SetLocalPosition({3, -14, 2});
  WeightLevel& gauge = o.AddComponent<WeightLevel>();
  EXPECT_EQ(gauge.currentLevel, WeightLevel::Levels::LEVEL_0);
  RunFrames(1);
  EXPECT_FLOAT_EQ(o.transform().localPosition().y, -14);  // already at its level

  gauge.SetWeightLevel(WeightLevel::Levels::LEVEL_3);
  RunFrames(1);
  // One frame covers dt x 5 of the remaining way.
  EXPECT_NEAR(o.transform().localPosition().y, -14 + 20 * (5.0f / 60.0f), 1e-4);
  float last = o.transform().localPosition().y;
  // Each frame leaves 11/12 of the remaining way, so after three seconds far less than 0.01 of the
  // 20 units is left. The small slack in the loop allows frames whose step rounds away, while
  // passing 6 fails at once.
  for (int i = 0; i < 180; ++i) {
    RunFrames(1);
    const float y = o.transform().localPosition().y;
    ASSERT_GT(y, last - 1e-6f);
    ASSERT_LE(y, 6.0f);
    last = y;
  }
  EXPECT_NEAR(last, 6, 0.01);
  EXPECT_FLOAT_EQ(o.transform().localPosition().x, 3);
  EXPECT_FLOAT_EQ(o.transform().localPosition().z, 2);

  // Writing the field has to be enough, so the gauge must take its target from currentLevel on
  // later frames rather than only in SetWeightLevel. It then sinks from 6 to -10.
  gauge.currentLevel = WeightLevel::Levels::LEVEL_1;  // the spreader writes it directly
  RunFrames(240);
  EXPECT_NEAR(o.transform().localPosition().y, -10, 0.01);
}

}  // namespace
}  // namespace qs
