// Audio sources on OpenAL Soft's null driver, which plays in real time: these tests poll
// with generous time-outs and compare sounds with each other rather than with a clock.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/device/log.h"
#include "platform/scene/scene.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// OpenAL Soft reads its driver list once, at the first AL call of the process.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 1), true);

// Builds a mono 440 Hz clip; 0.5 s at the default rate is 22050 samples.
std::shared_ptr<AudioClip> SineClip(const char* name, double seconds, int rate = 44100) {
  std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
  }
  return AudioClip::FromSamples(name, std::move(samples), 1, rate);
}

float GainOf(unsigned source) {
  // AL_GAIN is never negative, so if the query fails and leaves this value alone, the result
  // cannot pass for a muted source.
  ALfloat gain = -1;
  alGetSourcef(source, AL_GAIN, &gain);
  return gain;
}

// Adds an audio system on the null driver to the base fixture's runtime. Each test gets a new
// system, so group volumes and voice counts do not carry over.
class AudioSourceTest : public test::RuntimeTest {
 protected:
  // Reading the AL error also clears it, so later checks see only errors raised by the test
  // itself.
  AudioSourceTest() : audio(rt.AddSystem<AudioSystem>(true)) { alGetError(); }

  // Gives the source the shared clip but does not start it, leaving tests free to set volume,
  // group or loop before Play.
  AudioSource& MakeSource(const char* name = "speaker") {
    AudioSource& s = NewObject(name).AddComponent<AudioSource>();
    s.clip = clip;
    return s;
  }

  // Runs frames (with real time passing) until `done` holds; false after `seconds`.
  bool RunUntil(const std::function<bool()>& done, double seconds = 3.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first frame, so one that already holds runs no frames.
    // The sleep lets the real-time driver advance; a frame here takes about 5 ms of real time yet
    // reports 1/60 s, so frame counts say nothing about sound position.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      rt.RunFrame(1.0 / 60.0);
    }
    return true;
  }

  AudioSystem& audio;
  std::shared_ptr<AudioClip> clip = SineClip("tone", 0.5);
};

TEST(AudioSystemTest, HeadlessOpensTheNullDriverAndSaysOnceThatSoundIsSilent) {
  ASSERT_TRUE(kNullDriver);
  // Declared ahead of the runtime and system, so that messages logged while the device opens are
  // captured too.
  LogCapture logs;
  Runtime rt;
  AudioSystem& audio = rt.AddSystem<AudioSystem>(true);
  EXPECT_EQ(audio.output(), AudioOutput::NullDevice);
  EXPECT_EQ(audio.deviceName(), "No Output");
  EXPECT_TRUE(audio.silent());
  EXPECT_EQ(logs.Count(LogLevel::Info), 1);
  EXPECT_TRUE(logs.Contains("silent", LogLevel::Info));
  EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0);
}

// What the program's headless runs use: nothing opened, and sources that stay quiet.
TEST(AudioSystemTest, NoOutputOpensNothingAndItsSourcesStayQuiet) {
  LogCapture logs;
  Runtime rt;
  AudioSystem& audio = rt.AddSystem<AudioSystem>(AudioOutput::None);
  EXPECT_EQ(audio.output(), AudioOutput::None);
  EXPECT_TRUE(audio.silent());
  // There is no AL context to make current, and callers learn that from the false result.
  EXPECT_FALSE(audio.MakeCurrent());
  AudioSource& s = NewObject("speaker").AddComponent<AudioSource>();
  s.clip = SineClip("tone", 0.5);
  // Playing without a device is an accepted no-op: no voice is made, and the log stays free of
  // warnings and errors.
  s.Play();
  for (int i = 0; i < 10; ++i) rt.RunFrame(1.0 / 60.0);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.voiceCount(), 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning) + logs.Count(LogLevel::Error), 0);
}

TEST_F(AudioSourceTest, PlaysUntilTheClipEndsThenFreesItsVoice) {
  AudioSource& s = MakeSource();
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NE(s.alSource(), 0u);
  // Copied while the voice is alive, because the raw AL name is needed later to ask OpenAL whether
  // the source was deleted.
  const unsigned source = s.alSource();
  ASSERT_TRUE(RunUntil([&] { return !s.isPlaying(); })) << "a 0.5 s clip still plays after 3 s";
  // One more frame gives the audio system a chance to drop the finished voice before the counts
  // are checked.
  RunFrames(1);
  EXPECT_EQ(s.voiceCount(), 0);
  EXPECT_EQ(audio.voiceCount(), 0);
  EXPECT_FALSE(alIsSource(source));
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioSourceTest, PitchTwoFinishesWhileThePitchOneCopyIsHalfway) {
  AudioSource& normal = MakeSource("normal");
  AudioSource& fast = MakeSource("fast");
  fast.pitch = 2.0f;
  normal.Play();
  fast.Play();
  ASSERT_TRUE(RunUntil([&] { return !fast.isPlaying(); }));
  // Both are mixed in the same device updates, so when the fast copy has used up its 0.5 s
  // the normal one has advanced at least half as far, and is not yet done.
  EXPECT_TRUE(normal.isPlaying());
  // The fast copy needs 0.25 s of real time for its 0.5 s of sound, so the normal one should be
  // near 0.25 s. The lower bound of 0.2 leaves room for mixing in blocks.
  EXPECT_GE(normal.time(), 0.2f);
  ASSERT_TRUE(RunUntil([&] { return !normal.isPlaying(); }));
}

// Waits 0.8 s, well past the 0.5 s clip, so only a looping source can still be playing. Stop must
// then rewind the position and delete the AL source at once, without another frame.
TEST_F(AudioSourceTest, LoopKeepsPlayingPastItsLengthUntilStopped) {
  AudioSource& s = MakeSource();
  s.loop = true;
  s.Play();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
  // Used as a timer that keeps frames running. The result is ignored because the condition turns
  // true long before the 3 s time-out.
  RunUntil([&] { return std::chrono::steady_clock::now() > until; });
  EXPECT_TRUE(s.isPlaying());
  const unsigned source = s.alSource();
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  EXPECT_EQ(s.voiceCount(), 0);
  EXPECT_FALSE(alIsSource(source));
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromTheBeginning) {
  AudioSource& s = MakeSource();
  s.Play();
  // The clip has to be past 0.2 s first; otherwise the check for less than 0.2 s after the second
  // Play would not prove a restart.
  ASSERT_TRUE(RunUntil([&] { return s.time() > 0.2f; }));
  const unsigned source = s.alSource();
  s.Play();
  EXPECT_LT(s.time(), 0.2f);
  EXPECT_EQ(s.alSource(), source);  // the voice is reused
  EXPECT_EQ(audio.voiceCount(), 1);
}

// One mix of source, group and Master volume, with the gain OpenAL should report for it.
struct RoutingCase {
  const char* label;
  float volume;
  const char* group;
  float master;
  float groupVolume;
  float expectedGain;
};

class AudioSourceRoutingTest : public AudioSourceTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(AudioSourceRoutingTest, GainIsSourceTimesGroupTimesMaster) {
  const RoutingCase& c = GetParam();
  AudioMixer::SetGroupVolume("Master", c.master);
  // Cases without a group skip this call, as there is no group volume to set and only Master
  // applies.
  if (*c.group) AudioMixer::SetGroupVolume(c.group, c.groupVolume);
  AudioSource& s = MakeSource();
  s.volume = c.volume;
  s.outputAudioMixerGroup = c.group;
  s.loop = true;
  s.Play();
  // No frame has run since Play, so this also shows that Play sets the gain itself and the sound
  // does not start at a wrong level.
  EXPECT_FLOAT_EQ(GainOf(s.alSource()), c.expectedGain);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioSourceRoutingTest,
                         ::testing::Values(RoutingCase{"EffectsHalfOfHalf", 0.5f, "Effects", 1.0f, 0.5f, 0.25f},
                                           RoutingCase{"MusicUnderHalfMaster", 1.0f, "Music", 0.5f, 0.5f, 0.25f},
                                           RoutingCase{"NoGroupIsMaster", 0.5f, "", 0.5f, 1.0f, 0.25f},
                                           RoutingCase{"MutedMusic", 1.0f, "Music", 1.0f, 0.0f, 0.0f},
                                           RoutingCase{"VolumeAboveOneIsOne", 3.0f, "Effects", 1.0f, 0.5f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioSourceTest, VolumeAndGroupChangesReachAPlayingSoundAtTheEndOfTheFrame) {
  AudioSource& s = MakeSource();
  s.loop = true;
  s.outputAudioMixerGroup = "Music";
  s.Play();
  ASSERT_FLOAT_EQ(GainOf(s.alSource()), 1.0f);
  s.volume = 0.5f;
  AudioMixer::SetGroupVolume("Music", 0.4f);
  // Volume and pitch are plain fields, so a change reaches OpenAL only when a frame runs. Here 0.5
  // x 0.4 gives the expected 0.2.
  RunFrames(1);
  EXPECT_FLOAT_EQ(GainOf(s.alSource()), 0.2f);
  s.pitch = 1.5f;
  RunFrames(1);
  ALfloat pitch = 0;
  alGetSourcef(s.alSource(), AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(pitch, 1.5f);
}

TEST_F(AudioSourceTest, UnknownGroupWarnsOnceAndPlaysThroughMaster) {
  AudioMixer::SetGroupVolume("Master", 0.5f);
  LogCapture logs;
  AudioSource& s = MakeSource();
  s.outputAudioMixerGroup = "Voices";
  s.loop = true;
  s.Play();
  // Several frames run with the bad name still set, so a warning repeated on every frame would
  // break the count of 1. The sound is not dropped: its gain is Master's 0.5.
  RunFrames(3);
  EXPECT_FLOAT_EQ(GainOf(s.alSource()), 0.5f);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(logs.Contains("'Voices'", LogLevel::Warning));
}

// The main clip loops and so cannot end by itself. The voice count goes from 3 to 1 only when both
// 0.1 s one-shots have been released.
TEST_F(AudioSourceTest, OneShotsOverlapTheClipAndAreFreedWhenDone) {
  AudioSource& s = MakeSource();
  s.loop = true;
  s.volume = 0.5f;
  s.outputAudioMixerGroup = "Effects";
  AudioMixer::SetGroupVolume("Effects", 0.5f);
  s.Play();
  const unsigned mainVoice = s.alSource();
  std::shared_ptr<AudioClip> blip = SineClip("blip", 0.1);
  s.PlayOneShot(blip, 0.5f);
  s.PlayOneShot(blip, 1.0f);
  EXPECT_EQ(s.voiceCount(), 3);
  EXPECT_EQ(s.alSource(), mainVoice);  // the clip plays on undisturbed
  // The one-shots finish first; the looping clip keeps its voice.
  ASSERT_TRUE(RunUntil([&] { return s.voiceCount() == 1; }));
  EXPECT_EQ(s.alSource(), mainVoice);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(AudioSourceTest, OneShotAloneCountsAsPlayingAndStopSilencesIt) {
  AudioSource& s = MakeSource();
  s.PlayOneShot(clip);
  EXPECT_TRUE(s.isPlaying());
  // alSource() reports the main clip's voice only, while isPlaying() and Stop() cover one-shots as
  // well.
  EXPECT_EQ(s.alSource(), 0u);  // no main clip
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.voiceCount(), 0);
}

// Every way a playing source leaves the scene frees its OpenAL voice, with no AL error.
enum class Leave { DisableComponent, DeactivateObject, DeactivateParent, DestroyObject, DestroyParent };

// Names are looked up by enum value, so the array must keep the order of Leave, and a new
// enumerator needs its name at the same position.
std::string LeaveName(const ::testing::TestParamInfo<Leave>& info) {
  static const char* const names[] = {"DisableComponent", "DeactivateObject", "DeactivateParent", "DestroyObject",
                                      "DestroyParent"};
  return names[static_cast<int>(info.param)];
}

class AudioSourceLeaveTest : public AudioSourceTest, public ::testing::WithParamInterface<Leave> {};

// The source sits on a child object, so that changes to the parent have to reach it. It holds a
// looping clip and a one-shot, and both voices must go, which the final count of 0 confirms.
TEST_P(AudioSourceLeaveTest, PlayingSourceFreesItsVoice) {
  SceneObject& parent = NewObject("parent");
  SceneObject& child = NewObject("TempAudio", &parent.transform());
  AudioSource& s = child.AddComponent<AudioSource>();
  s.clip = clip;
  s.loop = true;
  s.Play();
  s.PlayOneShot(clip);
  // The AL name is saved now because the destroying cases may leave s dangling. After the switch
  // only this number and the audio system are used.
  const unsigned source = s.alSource();
  ASSERT_TRUE(alIsSource(source));
  switch (GetParam()) {
    case Leave::DisableComponent: s.SetEnabled(false); break;
    case Leave::DeactivateObject: child.SetActive(false); break;
    case Leave::DeactivateParent: parent.SetActive(false); break;
    case Leave::DestroyObject: Destroy(&child); break;
    case Leave::DestroyParent: Destroy(&parent); break;
  }
  // The checks come after two frames, so a release that is put off to a later point in the frame
  // still counts.
  RunFrames(2);
  EXPECT_FALSE(alIsSource(source));
  EXPECT_EQ(audio.voiceCount(), 0);
  EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Ways, AudioSourceLeaveTest,
                         ::testing::Values(Leave::DisableComponent, Leave::DeactivateObject, Leave::DeactivateParent,
                                           Leave::DestroyObject, Leave::DestroyParent),
                         LeaveName);

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndAgainWhenReenabled) {
  AudioSource* sp = nullptr;
  {
    // The clip and playOnAwake are set after AddComponent has returned. The scope holds back the
    // component's start until it closes, so the source sees both fields when it wakes.
    BuildScope build(rt.scene());
    sp = &NewObject("music").AddComponent<AudioSource>();
    sp->clip = clip;
    sp->playOnAwake = true;
  }
  AudioSource& s = *sp;
  EXPECT_TRUE(s.isPlaying());
  // Disabling stops the sound, and enabling starts it again without a call to Play.
  s.SetEnabled(false);
  EXPECT_FALSE(s.isPlaying());
  s.SetEnabled(true);
  EXPECT_TRUE(s.isPlaying());

  AudioSource& quiet = MakeSource("quiet");  // playOnAwake is off by default
  EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlay) {
  AudioSource& s = MakeSource();
  s.SetEnabled(false);
  // Capturing starts after the source is disabled, so the two warnings belong to the two refused
  // calls, one each.
  LogCapture logs;
  s.Play();
  s.PlayOneShot(clip);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.voiceCount(), 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning), 2);
}

TEST_F(AudioSourceTest, NoClipPlaysNothing) {
  AudioSource& s = MakeSource();
  // MakeSource has already assigned the shared clip, so it is cleared here to get a source with
  // nothing to play.
  s.clip = nullptr;
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  RunFrames(1);
  EXPECT_EQ(audio.voiceCount(), 0);
}

// Runs the same calls in two runtimes, one after the other. Play, PlayOneShot, Pause and UnPause
// together may log one warning, and the second run must log it again, so the "already warned"
// state has to belong to the runtime and not to the process.
TEST(AudioSourceWithoutSystemTest, PlaysNothingAndWarnsOncePerRuntime) {
  for (int run = 0; run < 2; ++run) {
    LogCapture logs;
    Runtime rt;
    AudioSource& s = NewObject("speaker").AddComponent<AudioSource>();
    s.clip = SineClip("tone", 0.1);
    s.Play();
    s.PlayOneShot(s.clip);
    s.Pause();
    s.UnPause();
    rt.RunFrame(1.0 / 60);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.time(), 0.0f);
    EXPECT_EQ(logs.Count(LogLevel::Warning), 1) << "run " << run;
  }
}

}  // namespace
}  // namespace qs
