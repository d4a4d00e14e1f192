/*
 * Checks how AudioMixer turns group volumes into gains: a group's gain is its own volume times
 * Master's, stored volumes stay within 0 to 1, and unknown names are refused. Most tests use a
 * mixer of their own, while the last goes through the static functions with a runtime that has no
 * audio system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

struct GainCase {
  float master;
  float music;
  float effects;
  const char* group;
  float expected;
};

class AudioMixerGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(AudioMixerGainTest, GroupGainIsItsVolumeTimesMaster) {
  const GainCase& c = GetParam();
  AudioMixer mixer;
  ASSERT_TRUE(mixer.SetVolume("Master", c.master));
  ASSERT_TRUE(mixer.SetVolume("Music", c.music));
  ASSERT_TRUE(mixer.SetVolume("Effects", c.effects));
  // Gain returns an optional, so it must be seen to hold a value before the next line dereferences
  // it.
  ASSERT_TRUE(mixer.Gain(c.group).has_value());
  EXPECT_FLOAT_EQ(*mixer.Gain(c.group), c.expected);
}

// Master is not multiplied by itself: at 0.8 its gain is 0.8, not 0.64.
INSTANTIATE_TEST_SUITE_P(Routing, AudioMixerGainTest,
                         ::testing::Values(GainCase{1.0f, 1.0f, 1.0f, "Music", 1.0f},
                                           GainCase{1.0f, 0.5f, 1.0f, "Music", 0.5f},
                                           GainCase{0.5f, 1.0f, 0.5f, "Effects", 0.25f},
                                           GainCase{0.5f, 0.0f, 1.0f, "Effects", 0.5f},  // siblings are independent
                                           GainCase{0.8f, 0.5f, 0.5f, "Master", 0.8f},
                                           GainCase{0.8f, 0.5f, 0.5f, "", 0.8f},  // no routing = Master
                                           GainCase{0.0f, 1.0f, 1.0f, "Music", 0.0f}));

TEST(AudioMixerTest, VolumesAreLinearAndClampedToUnit) {
  AudioMixer mixer;
  EXPECT_EQ(mixer.Volume("Music"), 1.0f);
  mixer.SetVolume("Music", 2.0f);
  EXPECT_EQ(mixer.Volume("Music"), 1.0f);
  mixer.SetVolume("Music", -1.0f);
  EXPECT_EQ(mixer.Volume("Music"), 0.0f);
  // NaN compares false with both limits, so a plain clamp could let it through; the mixer must
  // turn it into silence.
  mixer.SetVolume("Effects", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(mixer.Volume("Effects"), 0.0f);
}

TEST(AudioMixerTest, UnknownGroupIsRefused) {
  AudioMixer mixer;
  EXPECT_FALSE(mixer.HasGroup("Voices"));
  EXPECT_FALSE(mixer.SetVolume("Voices", 0.5f));
  EXPECT_FALSE(mixer.Gain("Voices").has_value());
  // An empty optional keeps an unknown group apart from a muted one, whose volume is 0.
  EXPECT_FALSE(mixer.Volume("Voices").has_value());
}

// Without a system the setter reports false and the getter answers full volume, both without
// logging an error.
TEST(AudioMixerTest, FacadeWithoutAudioSystemDoesNothing) {
  Runtime rt;
  LogCapture logs;
  EXPECT_FALSE(AudioMixer::SetGroupVolume("Music", 0.0f));
  EXPECT_EQ(AudioMixer::GetGroupVolume("Music"), 1.0f);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace qs
