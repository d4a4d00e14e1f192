// One-shot sounds at a point: the 0.025 s guard by clip name on real time, the short-lived
// "TempAudio" objects (their settings and how long they live), and the player's own source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "effects/audio_instance.h"
#include "effects/fxso.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// OpenAL Soft reads its driver list once, at the first AL call of the process.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 1), true);

std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 0.5f) {
  const int rate = 8000;
  return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 100), 1, rate);
}

Template Plain(const std::string& name) {
  return Template(name, [name](Transform* parent) -> SceneObject& { return NewObject(name, parent); });
}

class AudioInstanceTest : public test::RuntimeTest {
 protected:
  AudioInstanceTest() { rt.AddSystem<AudioSystem>(true); }
  ~AudioInstanceTest() override { Time::SetTimeScale(1); }

  std::vector<AudioSource*> Sounds() {
    std::vector<AudioSource*> out;
    for (const auto& o : rt.scene().objects()) {
      if (o->name() == "TempAudio" && !o->destroyRequested()) out.push_back(o->GetComponent<AudioSource>());
    }
    return out;
  }
  size_t ActiveCount(const std::string& name) {
    size_t n = 0;
    for (const auto& o : rt.scene().objects()) n += o->name() == name && o->activeInHierarchy();
    return n;
  }
  const glm::vec3 at{0, 0, 0};
};

TEST_F(AudioInstanceTest, TempAudioPlaysTheClipWithTheGivenRouting) {
  RunFrames(1);
  auto clip = Clip("thunder");
  AudioSource* source = AudioInstance::PlayClipAtPoint(clip, {4, 5, 0}, "Effects", 0.2f);
  ASSERT_NE(source, nullptr);
  SceneObject& o = source->sceneObject();
  EXPECT_EQ(o.name(), "TempAudio");
  EXPECT_EQ(o.transform().parent(), nullptr);
  EXPECT_EQ(o.transform().position(), glm::vec3(4, 5, 0));
  EXPECT_EQ(source->clip, clip);
  EXPECT_GE(source->pitch, 0.8f);
  EXPECT_LE(source->pitch, 1.2f);
  EXPECT_EQ(source->spatialBlend, 0.0f);
  EXPECT_EQ(source->dopplerLevel, 0.0f);
  EXPECT_EQ(source->rolloffMode, AudioRolloffMode::Logarithmic);
  EXPECT_EQ(source->outputAudioMixerGroup, "Effects");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(AudioInstance::instance()->sceneObject().name(), "AudioInstance");

  AudioSource* plain = AudioInstance::PlayClipAtPoint(Clip("click"), at);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->pitch, 1.0f);
  EXPECT_EQ(plain->outputAudioMixerGroup, "");
}

TEST_F(AudioInstanceTest, TempAudioIsRemovedAfterTheClipsLengthOfGameTime) {
  AudioInstance::PlayClipAtPoint(Clip("gull", 0.5f), at);
  RunFrames(10, 0.045);  // 0.45 s
  EXPECT_EQ(Sounds().size(), 1u);
  Time::SetTimeScale(0);  // paused: game time stands still, so the sound object stays
  RunFrames(20, 0.045);
  EXPECT_EQ(Sounds().size(), 1u);
  Time::SetTimeScale(1);
  RunFrames(2, 0.045);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(AudioInstanceTest, SameClipNameWithinTheGuardStartsOnce) {
  RunFrames(1);
  // Two clips of the same name, as two presets sharing a sound have.
  EXPECT_NE(AudioInstance::PlayClipAtPoint(Clip("land"), at), nullptr);
  EXPECT_EQ(AudioInstance::PlayClipAtPoint(Clip("land"), at), nullptr);
  EXPECT_NE(AudioInstance::PlayClipAtPoint(Clip("hit"), at), nullptr);  // the guard is per name
  RunFrames(1, 0.02);                                                   // 0.02 s later: still guarded
  EXPECT_EQ(AudioInstance::PlayClipAtPoint(Clip("land"), at), nullptr);
  RunFrames(1, 0.01);  // 0.03 s after the first start
  EXPECT_NE(AudioInstance::PlayClipAtPoint(Clip("land"), at), nullptr);
  EXPECT_EQ(Sounds().size(), 3u);
}

TEST_F(AudioInstanceTest, TwoRaisesInOneFramePlayOneSoundAndPlaceBothVisuals) {
  FXSO landing, drop;
  landing.sfxList = {Clip("thud")};
  drop.sfxList = {Clip("thud")};
  landing.visualFX = {Plain("dust")};
  drop.visualFX = {Plain("dust")};
  RunFrames(1);
  landing.Raise(at, glm::quat(1, 0, 0, 0), nullptr, 1.0f);
  drop.Raise(at, glm::quat(1, 0, 0, 0), nullptr, 1.0f);
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(ActiveCount("dust"), 2u);
}

TEST_F(AudioInstanceTest, WhilePausedTheGuardRunsOnRealTime) {
  RunFrames(1);
  auto click = Clip("click");
  const double pausedAt = Time::timeAsDouble();
  Time::SetTimeScale(0);  // the pause panel's clicks play while game time stands still
  ASSERT_NE(AudioInstance::PlayClipAtPoint(click, at), nullptr);
  EXPECT_EQ(AudioInstance::PlayClipAtPoint(click, at), nullptr);  // the same frame: one sound
  RunFrames(1, 0.02);
  EXPECT_EQ(AudioInstance::PlayClipAtPoint(click, at), nullptr);  // 0.02 s later: still guarded
  for (int i = 0; i < 5; ++i) {
    RunFrames(1, 0.2);
    EXPECT_NE(AudioInstance::PlayClipAtPoint(click, at), nullptr) << "paused click " << i;
  }
  EXPECT_EQ(Time::timeAsDouble(), pausedAt);
}

// The "TempAudio" object lives until its clip has played at its pitch: slower is longer.
TEST_F(AudioInstanceTest, TempAudioLivesForTheClipsLengthAtItsPitch) {
  Random::Seed(5);
  RunFrames(1);
  struct Heard {
    AudioSource* source;  // compared only: it is freed when its object goes
    float pitch;
    double until;  // game time at which the clip has played out
    bool goneInTime = false;
    bool cutEarly = false;
  };
  std::vector<Heard> heard;
  const double start = Time::timeAsDouble();
  for (int i = 0; i < 8; ++i) {
    AudioSource* s = AudioInstance::PlayClipAtPoint(Clip("wave" + std::to_string(i), 0.4f), at, "", 0.5f);
    ASSERT_NE(s, nullptr);
    heard.push_back({s, s->pitch, start + 0.4 / s->pitch});
  }
  ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Heard& h) { return h.pitch < 0.8f; }));
  ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), [](const Heard& h) { return h.pitch > 1.2f; }));
  for (int f = 0; f < 100; ++f) {
    const std::vector<AudioSource*> alive = Sounds();
    RunFrames(1, 0.01);
    const std::vector<AudioSource*> after = Sounds();
    for (Heard& h : heard) {
      const bool was = std::find(alive.begin(), alive.end(), h.source) != alive.end();
      const bool is = std::find(after.begin(), after.end(), h.source) != after.end();
      if (was && !is) {
        h.cutEarly = Time::timeAsDouble() < h.until - 1e-6;
        h.goneInTime = Time::timeAsDouble() < h.until + 0.01 + 1e-6;
      }
    }
  }
  for (const Heard& h : heard) {
    EXPECT_FALSE(h.cutEarly) << "pitch " << h.pitch;
    EXPECT_TRUE(h.goneInTime) << "pitch " << h.pitch;
  }
}

TEST_F(AudioInstanceTest, FirstSoundAtGameTimeZeroIsHeard) {
  EXPECT_EQ(Time::timeAsDouble(), 0.0);
  EXPECT_NE(AudioInstance::PlayClipAtPoint(Clip("start"), at), nullptr);
}

TEST_F(AudioInstanceTest, PlayOneShotUsesThePlayersSourceWithoutTheGuard) {
  auto bell = Clip("bell");
  AudioInstance::PlayOneShot(bell, at);
  AudioInstance::PlayOneShot(bell, at);
  AudioSource* own = AudioInstance::instance()->aSource.get();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(&own->sceneObject(), &AudioInstance::instance()->sceneObject());
  EXPECT_EQ(own->voiceCount(), 2);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(AudioInstanceTest, ANewSceneGetsAPlayerWithNoStamps) {
  RunFrames(1);
  AudioInstance::PlayClipAtPoint(Clip("horn"), at);
  rt.ResetScene();
  AudioInstance* fresh = AudioInstance::instance();
  EXPECT_TRUE(fresh->playerClipAtPointStamp.empty());
}

}  // namespace
}  // namespace qs
