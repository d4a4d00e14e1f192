// Audio on a loopback device: the frame loop mixes exactly one frame's worth of samples per
// frame, so play state, position and output level are deterministic.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/loop/clock.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// Runs during static initialization, so the variable is set before any test body can make an AL
// call. The comma operator drops setenv's result, which means the constant is true whatever setenv
// returns.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 1), true);

constexpr int kRate = AudioSystem::kLoopbackRate;

std::shared_ptr<AudioClip> SineClip(double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * kRate)));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(16000 * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / kRate));
  }
  return AudioClip::FromSamples("tone", std::move(samples), 1, kRate);
}

// Largest absolute sample in the block, or 0 for an empty block.
float Peak(const std::vector<float>& block) {
  float peak = 0;
  for (float v : block) peak = std::max(peak, std::fabs(v));
  return peak;
}

// Adds a loopback audio system to the base fixture's runtime. Sources made here share one 0.5 s
// clip, which is 30 frames at normal pitch.
class AudioLoopbackTest : public test::RuntimeTest {
 protected:
  AudioLoopbackTest() : audio(rt.AddSystem<AudioSystem>(AudioOutput::Loopback)) {}

  AudioSource& MakeSource() {
    AudioSource& s = NewObject("speaker").AddComponent<AudioSource>();
    s.clip = clip;
    return s;
  }

  AudioSystem& audio;
  std::shared_ptr<AudioClip> clip = SineClip(0.5);
};

// The frame count is 0.5 s times 60 divided by the pitch, so a pitch of 1.2 gives 30 / 1.2 = 25.
struct PitchCase {
  float pitch;
  int framesToFinish;  // at 60 frames per second
};

class AudioLoopbackPitchTest : public AudioLoopbackTest, public ::testing::WithParamInterface<PitchCase> {};

// Brackets the end of the clip between two frames before and two frames after the expected one.
// With 15 frames the steps are 7, 6 and 4, so the checks fall at frames 7, 13 and 17.
TEST_P(AudioLoopbackPitchTest, ClipLastsItsLengthDividedByPitch) {
  ASSERT_TRUE(kNullDriver);
  ASSERT_EQ(audio.output(), AudioOutput::Loopback);
  const PitchCase& c = GetParam();
  AudioSource& s = MakeSource();
  s.pitch = c.pitch;
  s.Play();
  RunFrames(c.framesToFinish / 2);
  // time() is a position in the clip, so it is about 0.25 s at half-way for every pitch. Seven
  // frames at pitch 2 give 0.233 s, which the tolerance allows.
  EXPECT_NEAR(s.time(), 0.25f, 0.02f);
  RunFrames(c.framesToFinish - c.framesToFinish / 2 - 2);
  EXPECT_TRUE(s.isPlaying());
  RunFrames(4);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.voiceCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pitches, AudioLoopbackPitchTest,
                         ::testing::Values(PitchCase{1.0f, 30}, PitchCase{2.0f, 15}, PitchCase{0.5f, 60},
                                           PitchCase{1.2f, 25}));

// After 0.75 s the 0.5 s clip is 0.25 s into its second pass, with 15 frames left. It must still
// play 13 frames later and have ended after 17.
TEST_F(AudioLoopbackTest, LoopWrapsAround) {
  AudioSource& s = MakeSource();
  s.loop = true;
  s.Play();
  RunFrames(45);  // 0.75 s
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.25f, 0.02f);
  s.loop = false;  // ends with the current pass
  RunFrames(13);
  EXPECT_TRUE(s.isPlaying());
  RunFrames(4);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioLoopbackTest, PauseHoldsThePositionAndUnPauseGoesOn) {
  AudioSource& s = MakeSource();
  s.Play();
  RunFrames(12);  // 0.2 s
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  const float held = s.time();
  // A full second is longer than the 0.3 s left in the clip, so a voice that was not really paused
  // would have run out.
  RunFrames(60);
  EXPECT_FLOAT_EQ(s.time(), held);
  EXPECT_EQ(audio.voiceCount(), 1);  // a paused voice is kept
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  RunFrames(6);
  EXPECT_NEAR(s.time(), held + 0.1f, 0.02f);
}

TEST_F(AudioLoopbackTest, SoundsKeepGoingWhileGameTimeStandsStill) {
  AudioSource& s = MakeSource();
  s.Play();
  // Frames keep running with game time stopped, so 15 of them still move the sound on by 0.25 s.
  Time::SetTimeScale(0.0f);
  RunFrames(15);
  EXPECT_NEAR(s.time(), 0.25f, 0.02f);
}

TEST_F(AudioLoopbackTest, OutputLevelFollowsSourceAndGroupVolumes) {
  AudioSource& s = MakeSource();
  s.loop = true;
  s.outputAudioMixerGroup = "Effects";
  s.Play();
  RunFrames(6);  // past the start-up fade
  const float full = Peak(audio.lastOutput());
  ASSERT_GT(full, 0.1f);

  s.volume = 0.5f;
  AudioMixer::SetGroupVolume("Effects", 0.5f);
  RunFrames(6);
  // Half source volume times half group volume is a quarter. Dividing by the earlier peak cancels
  // the clip's own level and any fixed device gain.
  EXPECT_NEAR(Peak(audio.lastOutput()) / full, 0.25f, 0.01f);

  AudioMixer::SetGroupVolume("Master", 0.0f);
  RunFrames(6);
  EXPECT_EQ(Peak(audio.lastOutput()), 0.0f);

  // Master is restored first, so that the silence checked below comes from Stop and not from the
  // muted group.
  AudioMixer::SetGroupVolume("Master", 1.0f);
  s.Stop();
  RunFrames(2);
  EXPECT_EQ(Peak(audio.lastOutput()), 0.0f);
}

TEST_F(AudioLoopbackTest, PlayOneShotIsScaledByItsVolumeAndTheSource) {
  AudioSource& s = MakeSource();
  s.volume = 0.5f;
  s.PlayOneShot(clip, 0.5f);
  RunFrames(6);
  const float quarter = Peak(audio.lastOutput());
  // After 6 frames the 0.5 s one-shot is still sounding. Without this stop it would add to the
  // peak of the second one and spoil the ratio.
  s.Stop();
  s.volume = 1.0f;
  s.PlayOneShot(clip, 1.0f);
  RunFrames(6);
  EXPECT_NEAR(quarter / Peak(audio.lastOutput()), 0.25f, 0.01f);
}

}  // namespace
}  // namespace qs
