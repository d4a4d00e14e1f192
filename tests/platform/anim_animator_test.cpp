// Animator: states by name, sprite frames over time, normalised time, triggers and end-of-clip
// transitions, clip lengths, time scale and enabling, unknown names, transform clips.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace qs {
namespace {

// Steps one Animator through a Runtime by hand and checks its state, its normalised time and the
// sprite on its renderer after each step. A controller built in SetUp is shared by the tests,
// which steer it with Play and SetTrigger and then let time pass with Run. Play acts at once,
// while a trigger is only looked at in the next frame, so trigger tests need a Run before their
// checks. Sixtieths of a second are not exact in binary, so tests that compare normalised times
// mostly step by 1/64 instead.
constexpr double kFrame = 1.0 / 60.0;

// walk: 4 frames over 1 s, looping. greet: 2 frames over 0.5 s, once, then idle. idle: one
// frame, 2 s loop. cheer: once over 1 s, no way out but triggers. fast: walk's clip at double
// speed. blank: no clip at all.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The red values 0, 0.2, 0.4 and 0.6 keep the four sprites distinct, which ShownWalkFrame
    // needs to tell them apart.
    for (int i = 0; i < 4; ++i) walkFrames.push_back(Sprites::Solid(Color(0.2f * static_cast<float>(i), 0, 0)));
    greetFrames = {Sprites::Solid(Color::green), Sprites::Solid(Color::cyan)};
    idleFrame = Sprites::Solid(Color::blue);
    // Held in a variable because two states play this same clip; the double speed belongs to the
    // state "fast", not to the clip.
    auto walk = AnimationClip::FromFrames("walk", walkFrames, 1.0f);
    auto c = std::make_shared<AnimatorController>();
    // No call names a default state: "walk" is added first and is the one the animator starts in,
    // so the order matters here.
    c->AddState("walk", walk)
        .AddState("greet", AnimationClip::FromFrames("greet", greetFrames, 0.5f, false))
        .AddState("idle", AnimationClip::FromFrames("idle", {idleFrame}, 2.0f))
        .AddState("cheer", AnimationClip::FromFrames("cheer", {Sprites::Solid(Color::yellow)}, 1.0f, false))
        .AddState("fast", walk, 2.0f)
        .AddState("blank", nullptr)
        .AddTransition("walk", "wave", "greet")
        .AddExitTransition("greet", "idle")
        .AddAnyStateTransition("hooray", "cheer");
    controller = c;
    figure = &NewObject("figure");
    // The renderer is in place before the controller is set, because the first walk sprite is
    // expected on it before a frame has run.
    sr = &figure->AddComponent<SpriteRenderer>();
    anim = &figure->AddComponent<Animator>();
    anim->SetController(controller);
  }

  // Advances frames times dt seconds before time scale, so Run(16, 1.0 / 64) is a quarter of a
  // second.
  void Run(int frames, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) rt.RunFrame(dt);
  }
  // Looks the shown sprite up among the walk's frames; -1 means a sprite of another clip, or none,
  // so it cannot pass for frame 0.
  int ShownWalkFrame() const {
    for (size_t i = 0; i < walkFrames.size(); ++i) {
      if (sr->sprite == walkFrames[i]) return static_cast<int>(i);
    }
    return -1;
  }
  AnimatorStateInfo Info() const { return anim->GetCurrentAnimatorStateInfo(); }

  // Declared first, so it exists before SetUp makes objects and is destroyed after the sprite and
  // controller references below.
  Runtime rt;
  std::vector<SpriteRef> walkFrames, greetFrames;
  SpriteRef idleFrame;
  AnimatorControllerRef controller;
  // These three pointers do not own what they point at; the fixture never deletes them.
  SceneObject* figure = nullptr;
  SpriteRenderer* sr = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateShowingItsFirstFrame) {
  EXPECT_TRUE(Info().IsName("walk"));
  EXPECT_EQ(ShownWalkFrame(), 0);  // before any frame has run
}

struct FrameCase {
  int frames;  // of 1/60 s
  int shown;
  friend std::ostream& operator<<(std::ostream& os, const FrameCase& c) {
    return os << c.frames << " frames -> frame " << c.shown;
  }
};

class AnimatorFrames : public AnimatorTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AnimatorFrames, FourFramesOverOneSecond) {
  Run(GetParam().frames);
  EXPECT_EQ(ShownWalkFrame(), GetParam().shown) << GetParam().frames << " frames";
}

// Each sprite lasts 0.25 s, or 15 frames: 29 frames (0.483 s) still show sprite 1 and 30 show
// sprite 2. At 60 the loop wraps to 0, and 156 frames are 2.6 s, which is 0.6 into the third cycle
// and so sprite 2. The multiples of 15 fall right on a change, where rounding in the summed time
// would show.
INSTANTIATE_TEST_SUITE_P(Times, AnimatorFrames,
                         ::testing::Values(FrameCase{6, 0}, FrameCase{15, 1}, FrameCase{29, 1}, FrameCase{30, 2},
                                           FrameCase{45, 3}, FrameCase{59, 3}, FrameCase{60, 0}, FrameCase{66, 0},
                                           FrameCase{156, 2}));

TEST_F(AnimatorTest, PerFrameTimesChooseTheFrameAtOrBefore) {
  // The keys are out of time order on purpose: index 0 must be the key at 0.0, not the first one
  // given. At 0.5 the key at 0.1 still holds, as the next comes at 0.9.
  auto clip = AnimationClip::FromKeys("k", {{0.9f, walkFrames[2]}, {0.0f, walkFrames[0]}, {0.1f, walkFrames[1]}}, 1.0f);
  EXPECT_EQ(clip->FrameIndexAt(0.05f), 0);
  EXPECT_EQ(clip->SpriteAt(0.5f), walkFrames[1]);
  EXPECT_EQ(clip->SpriteAt(0.95f), walkFrames[2]);
  // A motion clip has no sprite keys, hence no frame index.
  EXPECT_EQ(AnimationClip::Motion("none", 1.0f)->FrameIndexAt(0.5f), -1);
}

struct NormalizedCase {
  const char* state;
  int frames;  // of 1/64 s, exact in binary
  // Counts whole cycles as well as the part: 2.5 is halfway through the third.
  float normalized;
  friend std::ostream& operator<<(std::ostream& os, const NormalizedCase& c) {
    return os << c.state << " after " << c.frames << "/64 s";
  }
};

class AnimatorNormalizedTime : public AnimatorTest, public ::testing::WithParamInterface<NormalizedCase> {};

TEST_P(AnimatorNormalizedTime, GrowsWhileLoopingAndHoldsAtOneOtherwise) {
  const NormalizedCase& c = GetParam();
  anim->Play(c.state);
  Run(c.frames, 1.0 / 64);
  EXPECT_NEAR(Info().normalizedTime, c.normalized, 1e-4f) << c.state;
  EXPECT_TRUE(Info().IsName(c.state));
}

INSTANTIATE_TEST_SUITE_P(States, AnimatorNormalizedTime,
                         ::testing::Values(NormalizedCase{"walk", 32, 0.5f}, NormalizedCase{"walk", 160, 2.5f},
                                           NormalizedCase{"cheer", 32, 0.5f}, NormalizedCase{"cheer", 160, 1.0f},
                                           NormalizedCase{"fast", 32, 1.0f}, NormalizedCase{"fast", 80, 2.5f},
                                           NormalizedCase{"blank", 96, 1.5f}));

TEST_F(AnimatorTest, PlayFromAPointOfTheCycleTakesEffectAtOnce) {
  // Moves the walk off its start first, to about 0.17, so the 0.5 below can only come from Play.
  Run(10);
  anim->Play("walk", 0.5f);
  EXPECT_NEAR(Info().normalizedTime, 0.5f, 1e-6f);
  EXPECT_EQ(ShownWalkFrame(), 2);
  Run(16, 1.0 / 64);  // a quarter of a second later
  EXPECT_NEAR(Info().normalizedTime, 0.75f, 1e-4f);
  EXPECT_EQ(ShownWalkFrame(), 3);
}

TEST_F(AnimatorTest, TriggerTakesTheTransitionOutOfTheCurrentStateOnce) {
  anim->SetTrigger("wave");
  EXPECT_TRUE(Info().IsName("walk"));  // taken in the next update
  Run(1);
  EXPECT_TRUE(Info().IsName("greet"));
  EXPECT_EQ(sr->sprite, greetFrames[0]);
  // Taking the transition uses the trigger up; left set, it would fire again on the next return to
  // walk.
  EXPECT_FALSE(anim->IsTriggerSet("wave"));
}

TEST_F(AnimatorTest, TriggerWithoutTransitionWaitsForAStateThatHasOne) {
  anim->Play("idle");
  anim->SetTrigger("wave");
  // Idle has no transition for "wave", and the any-state one listens to "hooray" only, so the
  // trigger stays pending and even outlives the Play below.
  Run(3);
  EXPECT_TRUE(Info().IsName("idle"));
  EXPECT_TRUE(anim->IsTriggerSet("wave"));
  anim->Play("walk");
  Run(1);
  EXPECT_TRUE(Info().IsName("greet"));

  anim->Play("walk");
  anim->SetTrigger("wave");
  anim->ResetTrigger("wave");
  Run(1);
  EXPECT_TRUE(Info().IsName("walk"));
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryState) {
  // Cheer is in the list too: the transition must restart the state it is already in. Without the
  // restart its time would stay above 0.5, whereas one frame from the start gives about 0.017.
  for (const char* from : {"walk", "idle", "cheer"}) {
    anim->Play(from, 0.5f);
    anim->SetTrigger("hooray");
    Run(1);
    EXPECT_TRUE(Info().IsName("cheer")) << from;
    EXPECT_LT(Info().normalizedTime, 0.1f) << from;  // entered from its start
  }
}

TEST_F(AnimatorTest, ExitTransitionFollowsTheEndOfTheClip) {
  anim->Play("greet");
  // Greet's second sprite takes over at 0.25 s, so it is the one showing at 0.45 s.
  Run(3, 0.15);  // 0.45 s of 0.5
  EXPECT_TRUE(Info().IsName("greet"));
  EXPECT_EQ(sr->sprite, greetFrames[1]);
  Run(1, 0.15);  // 0.6 s: the 0.1 s past the end count in idle
  EXPECT_TRUE(Info().IsName("idle"));
  EXPECT_EQ(sr->sprite, idleFrame);
  EXPECT_NEAR(Info().normalizedTime, 0.1f / 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, IsNameMatchesTheStateName) {
  AnimatorStateInfo walk = Info();
  EXPECT_TRUE(walk.IsName("walk"));
  EXPECT_TRUE(walk.IsName("Base Layer.walk"));
  EXPECT_FALSE(walk.IsName("wal"));
  EXPECT_FALSE(walk.IsName("walking"));
  EXPECT_FALSE(walk.IsName("Base Layer.wal"));
  EXPECT_FALSE(walk.IsName("idle"));
  EXPECT_EQ(walk.shortNameHash, Animator::StringToHash("walk"));
  EXPECT_NE(walk.shortNameHash, Animator::StringToHash("idle"));
  // An info that describes no state matches no name, not even an empty one equal to its own.
  EXPECT_FALSE(AnimatorStateInfo{}.IsName(""));
}

TEST_F(AnimatorTest, ClipInfoGivesTheCurrentClipAndItsLength) {
  auto clips = anim->GetCurrentAnimatorClipInfo();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_FLOAT_EQ(clips[0].clip->length, 1.0f);
  anim->Play("greet");
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorClipInfo()[0].clip->length, 0.5f);
  EXPECT_FLOAT_EQ(Info().length, 0.5f);
  anim->Play("fast");
  // The clip is shared with walk and keeps its own length; only the state's length is divided by
  // the speed.
  EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorClipInfo()[0].clip->length, 1.0f);
  EXPECT_FLOAT_EQ(Info().length, 0.5f);  // a cycle at double speed
  anim->Play("blank");
  EXPECT_TRUE(anim->GetCurrentAnimatorClipInfo().empty());
  EXPECT_TRUE(anim->GetCurrentAnimatorClipInfo(1).empty());

  Animator& bare = NewObject("bare").AddComponent<Animator>();
  EXPECT_TRUE(bare.GetCurrentAnimatorClipInfo().empty());
  EXPECT_EQ(bare.GetCurrentAnimatorStateInfo().name, "");
}

TEST_F(AnimatorTest, StandsStillWhilePausedOrDisabled) {
  Run(16, 1.0 / 64);
  Time::SetTimeScale(0);
  Run(30);
  EXPECT_NEAR(Info().normalizedTime, 0.25f, 1e-4f);
  EXPECT_EQ(ShownWalkFrame(), 1);

  // UI animators that must move under the pause panel run on unscaled time.
  anim->updateMode = AnimatorUpdateMode::UnscaledTime;
  // The time scale is still 0 here, so the step from 0.25 to 0.5 comes from unscaled time alone.
  Run(16, 1.0 / 64);
  EXPECT_NEAR(Info().normalizedTime, 0.5f, 1e-4f);

  Time::SetTimeScale(1);
  anim->updateMode = AnimatorUpdateMode::Normal;
  // With time scale and update mode back to normal, the animator's own speed is the only thing
  // holding it still.
  anim->speed = 0;
  Run(16, 1.0 / 64);
  EXPECT_NEAR(Info().normalizedTime, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, EnablingAgainStartsOverInTheDefaultState) {
  anim->Play("idle", 0.7f);
  anim->SetTrigger("hooray");
  anim->SetEnabled(false);
  Run(30);
  EXPECT_TRUE(Info().IsName("idle"));  // disabled: no transition, no time
  EXPECT_NEAR(Info().normalizedTime, 0.7f, 1e-6f);
  figure->SetActive(false);
  // The object is still inactive, so the animator comes back to life only with SetActive(true);
  // the checks after it run no frame, so the restart must happen right there.
  anim->SetEnabled(true);
  figure->SetActive(true);  // a pooled copy taken out again
  EXPECT_TRUE(Info().IsName("walk"));
  EXPECT_FLOAT_EQ(Info().normalizedTime, 0.0f);
  // A trigger that survived the restart would send a reused copy to cheer in its first frame.
  EXPECT_FALSE(anim->IsTriggerSet("hooray"));
  EXPECT_EQ(ShownWalkFrame(), 0);
}

TEST_F(AnimatorTest, UnknownStateLogsOncePerNameAndKeepsTheState) {
  anim->Play("walk", 0.25f);
  // The counts below are running totals over this one capture: 1, then 2, then 3.
  LogCapture capture;
  anim->Play("dance");
  anim->Play("dance");
  EXPECT_TRUE(Info().IsName("walk"));
  EXPECT_NEAR(Info().normalizedTime, 0.25f, 1e-6f);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains("dance", LogLevel::Error));

  // A second copy with the same controller does not repeat it; another name is reported.
  Animator& copy = NewObject("copy").AddComponent<Animator>();
  copy.SetController(controller);
  copy.Play("dance");
  copy.Play("jump");
  // Only "jump" adds an error, so the names already reported are remembered across animators that
  // share a controller.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_TRUE(copy.GetCurrentAnimatorStateInfo().IsName("walk"));

  // With no controller there is no state to find; the two calls together add one error.
  Animator& bare = NewObject("bare").AddComponent<Animator>();
  bare.Play("walk");
  bare.Play("walk");
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
}

TEST_F(AnimatorTest, CopiesShareTheControllerButKeepTheirOwnState) {
  Animator& other = NewObject("other").AddComponent<Animator>();
  other.SetController(controller);
  anim->Play("idle");
  // Both animators advance in the same frames, yet the other's walk reaches 0.25 untouched by the
  // switch to idle.
  Run(16, 1.0 / 64);
  EXPECT_TRUE(Info().IsName("idle"));
  EXPECT_TRUE(other.GetCurrentAnimatorStateInfo().IsName("walk"));
  EXPECT_NEAR(other.GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, TransformClipMovesOnlyTheAnimatedChannels) {
  auto bob = AnimationClip::Motion("bob", 1.0f);
  bob->positionY = AnimationCurve::Linear(0, 0, 1, 10);
  bob->rotationZ = AnimationCurve::Linear(0, 0, 1, 90);
  auto c = std::make_shared<AnimatorController>();
  c->AddState("bob", bob);
  SceneObject& o = NewObject("buoy");
  // Position and scale start away from their defaults, so a clip that reset channels it has no
  // curve for would be caught.
  o.transform().SetLocalPosition({7, 3, 2});
  o.transform().SetLocalScale({2, 2, 2});
  Animator& a = o.AddComponent<Animator>();
  a.SetController(c);
  Run(32, 1.0 / 64);
  glm::vec3 p = o.transform().localPosition();
  EXPECT_FLOAT_EQ(p.x, 7);
  // Halfway along the curve from 0 to 10 is 5: the value replaces the starting 3 and is not added
  // to it, which would give 8.
  EXPECT_NEAR(p.y, 5, 1e-3f);
  EXPECT_FLOAT_EQ(p.z, 2);
  EXPECT_NEAR(o.transform().localEulerAngles().z, 45, 1e-2f);
  EXPECT_FLOAT_EQ(o.transform().localScale().x, 2);
}

}  // namespace
}  // namespace qs
