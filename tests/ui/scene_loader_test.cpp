// The scene loader: the fade-out with the music and the load in the frame the fade ends, a
// fade of no time, the fade-in every new loader runs, a loader made from its template when
// the scene has none, the time-out event, and a scene this build lacks (logged, the screen
// clears again).
#include <gtest/gtest.h>

#include <string>

#include "core/penner_animation.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/scene/template.h"
#include "platform/ui/canvas_group.h"
#include "support/runtime_fixture.h"
#include "ui/scene_loader.h"

namespace qs {
namespace {

// Except for the test that gets its loader from the template, the tests build one with MakeLoader,
// which starts a fade-in, and those that load wait 40 frames (0.67 s at 60 frames a second) so
// that this 0.5 s fade is over before Load starts another. The raw pointers refer to objects of
// the current scene, so once a load has replaced it only rt.scene() is read.
class SceneLoaderTest : public test::RuntimeTest {
 protected:
  // A loader on a fade group, as the template builds it, with the scene's music.
  SceneLoader& MakeLoader(float timeOut = 100) {
    BuildScope build(rt.scene());
    SceneObject& o = NewObject("Loader");
    group = &o.AddComponent<CanvasGroup>();
    music = &o.AddComponent<AudioSource>();
    auto& loader = o.AddComponent<SceneLoader>();
    loader.music = music;
    loader.timeOut = timeOut;
    // Counting the calls shows a repeated event as well as a missing one. The default of 100 s is
    // 6000 frames, far longer than the tests that rely on it run.
    loader.onTimeOut.AddListener([this] { ++timeOuts; });
    return loader;
  }
  float Alpha() const { return group->alpha; }

  CanvasGroup* group = nullptr;
  AudioSource* music = nullptr;
  int timeOuts = 0;
};

TEST_F(SceneLoaderTest, EveryLoaderClearsTheScreenOverHalfASecondWhenItIsCreated) {
  MakeLoader();
  EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "a scene starts black";
  RunFrames(15);
  // 15 frames are 0.25 s, half of the fade: 1 - sin(45°) = 0.29. One frame moves the curve by
  // about 0.04 here, so the tolerance forgives one frame but not two.
  EXPECT_NEAR(Alpha(), PennerAnimation::SineEaseOut(15.0f / 60 / 0.5f, 1, -1, 1), 0.06f);
  RunFrames(16);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(SceneLoaderTest, LoadFadesOutWithTheMusicRisingThenSilencedAndLoadsAsTheFadeEnds) {
  SceneLoader& loader = MakeLoader();
  RunFrames(40);
  music->volume = 0.8f;
  loader.Load("Empty");
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(music->volume, 0.0f) << "it drops to silence first";
  RunFrames(15);
  EXPECT_NEAR(Alpha(), PennerAnimation::SineEaseOut(0.5f, 0, 1, 1), 0.04f);
  EXPECT_GT(music->volume, 0.5f) << "and rises during the fade";
  const Scene* before = &rt.scene();
  SceneObject* marker = &NewObject("Marker");
  // The reference turns false when its object is destroyed, which makes the marker a probe for the
  // moment the old scene goes.
  ObjRef<SceneObject> ref(marker);
  // 15 + 14 = 29 frames are 0.483 s, just short of the fade's end; the two frames after that reach
  // 0.517 s.
  RunFrames(14);
  EXPECT_TRUE(ref) << "still the old scene before the clock reaches 0.5 s";
  RunFrames(2);
  EXPECT_FALSE(ref) << "loaded in the frame the fade ended";
  EXPECT_EQ(rt.scene().name(), "Empty");
  (void)before;
}

TEST_F(SceneLoaderTest, AFadeOfNoTimeIsBlackAndSilentAtOnce) {
  SceneLoader& loader = MakeLoader();
  RunFrames(40);
  music->volume = 1;
  loader.Load("Empty", 0, 0);
  // No frame has run since the call, so Load itself must set both values.
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  RunFrames(2);
  EXPECT_EQ(rt.scene().name(), "Empty");
}

TEST_F(SceneLoaderTest, ASceneTheBuildLacksIsLoggedAndTheScreenClearsAgain) {
  SceneLoader& loader = MakeLoader();
  RunFrames(40);
  // 0.6 is neither silence nor full volume, so the last volume check can only pass if the old
  // value was restored.
  music->volume = 0.6f;
  LogCapture logs;
  loader.Load("Atlantis");
  RunFrames(31);
  EXPECT_TRUE(logs.Contains("There is no scene 'Atlantis' to load", LogLevel::Error));
  RunFrames(40);
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(music->volume, 0.6f) << "the music comes back as it was";
  EXPECT_EQ(FindObjectOfType<SceneLoader>(), &loader);
}

TEST_F(SceneLoaderTest, TheTimeOutFiresOnceAfterItsGameTime) {
  MakeLoader(0.5f);
  // 25 frames are 0.417 s of the 0.5 s. The paused frames add nothing, and ten more at normal
  // speed make 0.583 s.
  RunFrames(25);
  EXPECT_EQ(timeOuts, 0);
  Time::SetTimeScale(0);
  RunFrames(30);
  EXPECT_EQ(timeOuts, 0) << "game time: it waits while paused";
  Time::SetTimeScale(1);
  RunFrames(10);
  EXPECT_EQ(timeOuts, 1);
  RunFrames(120);
  EXPECT_EQ(timeOuts, 1);
}

TEST_F(SceneLoaderTest, ATimeOutOfZeroFiresWithoutDelay) {
  MakeLoader(0);
  RunFrames(1);
  EXPECT_EQ(timeOuts, 1);
}

TEST_F(SceneLoaderTest, ASceneWithoutALoaderGetsOneFromTheTemplate) {
  ASSERT_TRUE(Templates::Has(SceneLoader::TEMPLATE_NAME));
  SceneLoader* made = SceneLoader::instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->sceneObject().name(), SceneLoader::TEMPLATE_NAME);
  ASSERT_NE(made->fadeCanvasGroup.get(), nullptr);
  EXPECT_FLOAT_EQ(made->fadeCanvasGroup->alpha, 1.0f) << "its creation starts a fade-in";
  // A second call must return the loader already made, not build another.
  EXPECT_EQ(SceneLoader::instance(), made);
  RunFrames(40);
  EXPECT_FLOAT_EQ(made->fadeCanvasGroup->alpha, 0.0f);
}

}  // namespace
}  // namespace qs
