/*
 * Checks the clip length reported for an animator as its state changes, and the 0 given when there
 * is no clip, controller or animator.
 */
#include "core/extension_methods.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/animation_clip.h"
#include "platform/render/animator.h"
#include "platform/render/sprite.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

using ExtensionMethods::GetCurrentAnimatorClipLength;

// The length actors wait for a one-shot animation: the clip's own length, whatever the
// state's speed, and 0 when nothing plays.
TEST(AnimatorClipLengthTest, IsTheLengthOfTheClipPlayingNow) {
  Runtime rt;
  auto clip = AnimationClip::FromFrames("greet", {Sprites::Solid(Color::green)}, 0.5f, false);
  auto controller = std::make_shared<AnimatorController>();
  // "quick" shares the half-second clip at double speed, so a result scaled by speed would be 0.25
  // and not 0.5.
  controller->AddState("greet", clip).AddState("quick", clip, 2.0f).AddState("blank", nullptr);
  Animator& animator = NewObject("figure").AddComponent<Animator>();
  animator.SetController(controller);

  // No Play call comes before this: the state added first is already the current one.
  EXPECT_FLOAT_EQ(GetCurrentAnimatorClipLength(&animator), 0.5f);
  animator.Play("quick");
  EXPECT_FLOAT_EQ(GetCurrentAnimatorClipLength(&animator), 0.5f);
  animator.Play("blank");
  EXPECT_FLOAT_EQ(GetCurrentAnimatorClipLength(&animator), 0.0f);
  EXPECT_FLOAT_EQ(GetCurrentAnimatorClipLength(&NewObject("bare").AddComponent<Animator>()), 0.0f);
  EXPECT_FLOAT_EQ(GetCurrentAnimatorClipLength(nullptr), 0.0f);
}

}  // namespace
}  // namespace qs
