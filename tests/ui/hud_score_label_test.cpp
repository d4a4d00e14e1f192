// The floating score label: its path, its scale, its coin per grade, and its return to the pool.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/object_pool.h"
#include "effects/fx_extensions.h"
#include "effects/fx_pool.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text_label.h"
#include "support/runtime_fixture.h"
#include "ui/floating_score_label.h"

namespace qs {
namespace {

// Follows a floating score label through its whole life, in fixed steps of a sixtieth of a second
// so that positions and scales can be predicted frame by frame. SetUp builds a template and a
// parent object; Show takes a copy from the pool, places it and starts its float, and the tests
// then run frames and read the transform. A finished float deactivates the copy, which makes it
// available to the next Show. The coin test skips the pool and instantiates the template itself.
constexpr double kFrame = 1.0 / 60;
constexpr int kFloatFrames = 90;  // 1.5 s

class ScoreLabelTest : public test::RuntimeTest {
 protected:
  void SetUp() override {
    coinSprite = Sprites::Solid(Color::yellow);
    noCoinSprite = Sprites::Solid(Color::gray);
    // Grows past full size half-way and settles at 1.
    growCurve.AddKey({0.0f, 0.0f});
    growCurve.AddKey({0.5f, 1.5f});
    // The scale test expects exactly this last value once the float has ended.
    growCurve.AddKey({1.0f, 1.0f});
    // The label template as the content builds it: the component on the root the pool hands
    // out, the text and the coin below it.
    labelTemplate = Template("ScoreLabel", [this](Transform* parent) -> SceneObject& {
      SceneObject& root = NewObject("ScoreLabel", parent);
      TextLabel& text = NewObject("text", &root.transform()).AddComponent<TextLabel>();
      SceneObject& coinObject = NewObject("coin", &root.transform());
      SpriteRenderer& coin = coinObject.AddComponent<SpriteRenderer>();
      Animator& animator = coinObject.AddComponent<Animator>();
      InGameScoreParticle& p = root.AddComponent<InGameScoreParticle>();
      p.text = &text;
      p.coin = &coin;
      p.animator = &animator;
      p.coinSprite = coinSprite;
      p.noCoinSprite = noCoinSprite;
      p.growCurve = growCurve;
      // Perfect is expected to give cyan, Good green and Normal blue. No case expects the clear
      // first entry, so a grade lookup off by one towards it would show.
      p.colorCode = {Color::clear, Color::cyan, Color::green, Color::blue};
      return root;
    });
    manager = &NewObject("GameManager");
    // Away from the origin, so that a mix-up of local and world coordinates shows: a label at (10,
    // 100) sits at (-30, 130) relative to this parent.
    manager->transform().SetPosition({40, -30, 0});
    RunFrames(1, kFrame);  // score events come during play, in a running frame loop
  }

  // What the game manager does for a score event at `point`.
  InGameScoreParticle& Show(const glm::vec3& point, LandingGrade grade, const std::string& score) {
    SceneObject* copy = ExtensionMethods::InstanceFromPool(labelTemplate, 1, &manager->transform());
    EXPECT_NE(copy, nullptr);
    // Must come before FloatUp, because the path is measured from where the label stands at that
    // call.
    copy->transform().SetPosition(point);
    InGameScoreParticle* label = copy->GetComponentInChildren<InGameScoreParticle>();
    EXPECT_NE(label, nullptr);
    label->FloatUp(grade, score);
    // The reference is to a pooled object, so after its float has ended a later Show may return
    // the same label.
    return *label;
  }

  static glm::vec3 Position(const InGameScoreParticle& p) { return p.transform().position(); }

  SpriteRef coinSprite;
  SpriteRef noCoinSprite;
  AnimationCurve growCurve;
  Template labelTemplate;
  SceneObject* manager = nullptr;
};

TEST_F(ScoreLabelTest, HitLabelStartsAboveThePointAndSinksToIt) {
  const glm::vec3 point(10, 100, 0);
  InGameScoreParticle& label = Show(point, LandingGrade::Hit, "-15");
  EXPECT_EQ(label.text->text, "-15");
  // A hit starts 25 above the point: 100 + 25 = 125, already in place before any frame has run.
  EXPECT_NEAR(Position(label).y, 125, 1e-4);
  RunFrames(kFloatFrames / 2, kFrame);
  // Half of the 25 is gone after 45 frames. One frame moves the label about 0.28, so the tolerance
  // of 0.2 catches a float that is a frame off.
  EXPECT_NEAR(Position(label).y, 112.5, 0.2);
  RunFrames(kFloatFrames / 2 + 1, kFrame);
  EXPECT_NEAR(Position(label).y, 100, 1e-4);
  EXPECT_NEAR(Position(label).x, 10, 1e-4);
}

TEST_F(ScoreLabelTest, LandingLabelRisesFiftyFromThePoint) {
  const glm::vec3 point(-20, 60, 0);
  // The grade stays Perfect while the text varies, which shows that the text has no say in the
  // path.
  for (const char* score : {"+25", "+5", "0"}) {
    SCOPED_TRACE(score);
    InGameScoreParticle& label = Show(point, LandingGrade::Perfect, score);
    EXPECT_EQ(label.text->text, score);
    EXPECT_NEAR(Position(label).y, 60, 1e-4);
    // One frame beyond the float's length, so each label has finished before the next round asks
    // the pool for one.
    RunFrames(kFloatFrames + 1, kFrame);
    EXPECT_NEAR(Position(label).y, 110, 1e-4);
    EXPECT_NEAR(Position(label).x, -20, 1e-4);
  }
}

TEST_F(ScoreLabelTest, ScaleFollowsTheGrowCurveOnAllAxes) {
  InGameScoreParticle& label = Show({0, 0, 0}, LandingGrade::Good, "+10");
  EXPECT_FLOAT_EQ(label.transform().localScale().x, 0);
  for (int frame = 1; frame <= kFloatFrames; ++frame) {
    RunFrames(1, kFrame);
    const float progress = std::min(1.0f, static_cast<float>(frame) / kFloatFrames);
    const glm::vec3 s = label.transform().localScale();
    // At frame 45 the progress is 0.5 and the curve gives 1.5. The assertion stops at the first
    // wrong frame instead of reporting every later one too.
    ASSERT_NEAR(s.x, growCurve.Evaluate(progress), 2e-3) << "frame " << frame;
    ASSERT_EQ(s.x, s.y);
    ASSERT_EQ(s.x, s.z);
  }
  RunFrames(1, kFrame);
  EXPECT_FLOAT_EQ(label.transform().localScale().x, 1);
}

TEST_F(ScoreLabelTest, CoinShowsTheGrade) {
  struct Case {
    const char* name;
    std::optional<LandingGrade> grade;
    bool spins;
    bool coin;
    Color color;
  };
  const Case cases[] = {
      {"perfect", LandingGrade::Perfect, true, true, Color::cyan},
      {"good", LandingGrade::Good, true, true, Color::green},
      {"normal", LandingGrade::Normal, true, true, Color::blue},
      {"no grade (a code that grades nothing)", std::nullopt, true, true, Color::blue},
      {"hit", LandingGrade::Hit, false, false, Color::white},
  };
  // One label reused, from a hit back to a landing, as a pooled copy is.
  SceneObject& o = labelTemplate.Instantiate();
  InGameScoreParticle& label = *o.GetComponent<InGameScoreParticle>();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    label.FloatUp(k.grade, "+1");
    // No frame runs after FloatUp, so the animator, sprite and colour all have to be set within
    // the call.
    EXPECT_EQ(label.animator->enabled(), k.spins);
    EXPECT_EQ(label.coin->sprite, k.coin ? coinSprite : noCoinSprite);
    EXPECT_EQ(label.coin->color, k.color);
  }
}

TEST_F(ScoreLabelTest, FinishedLabelIsFreeInItsPoolAgain) {
  InGameScoreParticle& label = Show({0, 0, 0}, LandingGrade::Perfect, "+25");
  SceneObject* copy = &label.sceneObject();
  // The pools are keyed by template id, and this lookup relies on the Show above having made the
  // entry.
  ObjectPool& pool = FXPool::instance()->fxPool.at(labelTemplate.id());
  ASSERT_EQ(pool.pooledObjects.size(), 1u);

  // 84 frames here and 7 below make 91, so the two checks lie on either side of the float's end at
  // frame 90.
  RunFrames(kFloatFrames - 6, kFrame);
  EXPECT_TRUE(copy->activeSelf());  // still floating, busy
  RunFrames(7, kFrame);
  EXPECT_FALSE(copy->activeInHierarchy());

  // The next score event takes the same copy instead of growing the pool.
  InGameScoreParticle& next = Show({5, 5, 0}, LandingGrade::Hit, "-15");
  EXPECT_EQ(&next.sceneObject(), copy);
  EXPECT_EQ(pool.pooledObjects.size(), 1u);
  // The reused copy starts from its new point, 5 + 25 = 30, with nothing left over from the
  // earlier rise.
  EXPECT_NEAR(Position(next).y, 30, 1e-4);
  RunFrames(kFloatFrames + 1, kFrame);
  EXPECT_FALSE(copy->activeInHierarchy());
}

TEST_F(ScoreLabelTest, SecondFloatTakesOverWithoutBeingCutShort) {
  InGameScoreParticle& label = Show({0, 0, 0}, LandingGrade::Perfect, "+25");
  RunFrames(60, kFrame);
  label.transform().SetPosition({0, 0, 0});
  // Restarts the label 60 frames into a 90-frame float, while the first one is still running.
  label.FloatUp(LandingGrade::Good, "+10");
  RunFrames(40, kFrame);  // the first float would have ended by now
  EXPECT_TRUE(label.sceneObject().activeSelf());
  // 40 of 90 frames into a rise of 50 is about 22.2, counted from the second call; the first float
  // adds nothing to it.
  EXPECT_NEAR(label.transform().position().y, 50 * 40.0f / kFloatFrames, 0.2);
  // 51 more frames bring the second float to 91, when the label must switch itself off.
  RunFrames(kFloatFrames - 40 + 1, kFrame);
  EXPECT_FALSE(label.sceneObject().activeSelf());
}

}  // namespace
}  // namespace qs
