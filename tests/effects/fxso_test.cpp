// Effect presets: which clip a raise plays, where and how the visuals are placed, what Raise
// returns, and reading a preset from its data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/random_picks.h"
#include "effects/fx_extensions.h"
#include "effects/fxso.h"
#include "effects/visual_fx.h"
#include "platform/audio/audio_clips.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/content/json_fields.h"
#include "platform/content/paths.h"
#include "platform/content/resources.h"
#include "platform/device/log.h"
#include "support/process.h"
#include "support/runtime_fixture.h"

namespace qs {
namespace {

// OpenAL Soft reads its driver list once, at the first AL call of the process.
const bool kNullDriver = (setenv("ALSOFT_DRIVERS", "null", 1), true);

// Builds a constant signal in memory, so no sound file is needed. The sample count is seconds
// times rate: the default 0.1 s gives 800 samples.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 0.1f) {
  const int rate = 8000;
  return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 100), 1, rate);
}

// A visual whose copies carry a VisualFX with this display time.
Template Visual(const std::string& name, float displayTime) {
  return Template(name, [name, displayTime](Transform* parent) -> SceneObject& {
    SceneObject& o = NewObject(name, parent);
    // Set inside the factory, so copies that a pool makes later, when it grows, carry the same
    // display time.
    o.AddComponent<VisualFX>().displayTime = displayTime;
    return o;
  });
}

Template Plain(const std::string& name) {
  return Template(name, [name](Transform* parent) -> SceneObject& { return NewObject(name, parent); });
}

class FxsoTest : public test::RuntimeTest {
 protected:
  // The driver variable is set by a namespace-scope constant, so it is in place before this
  // constructor can lead to the first AL call.
  FxsoTest() { rt.AddSystem<AudioSystem>(true); }

  // Clip names of the "TempAudio" objects still in the scene, in creation order.
  std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    for (const auto& o : rt.scene().objects()) {
      // An object whose destruction has been requested can still be in the scene's list, so it has
      // to be skipped or a finished sound would be counted.
      if (o->name() != "TempAudio" || o->destroyRequested()) continue;
      // A source without a clip adds an empty name rather than being dropped, so the list length
      // still matches the number of sounds.
      if (auto* s = o->GetComponent<AudioSource>()) names.push_back(s->clip ? s->clip->name() : "");
    }
    return names;
  }
  std::vector<SceneObject*> Active(const std::string& name) {
    std::vector<SceneObject*> out;
    for (const auto& o : rt.scene().objects()) {
      // Idle copies waiting in a pool have the same name as placed ones; the activity check keeps
      // them out.
      if (o->name() == name && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
  }
};

TEST_F(FxsoTest, TwoClipsStrictlyAlternate) {
  CollectionsExtensionMethods::SeedForTests(3);
  FXSO fx;
  fx.sfxList = {Clip("a"), Clip("b")};
  // With two clips and no immediate repeat, the other clip is the sole choice, so after this first
  // draw the order is fixed whatever the seed.
  std::string previous = fx.sfx()->name();
  for (int i = 0; i < 20; ++i) {
    std::string next = fx.sfx()->name();
    EXPECT_NE(next, previous) << "draw " << i;
    previous = next;
  }
}

TEST_F(FxsoTest, ManyClipsNeverRepeatBackToBackAndAllAreHeard) {
  CollectionsExtensionMethods::SeedForTests(11);
  FXSO fx;
  fx.sfxList = {Clip("a"), Clip("b"), Clip("c")};
  std::vector<std::string> drawn;
  for (int i = 0; i < 60; ++i) {
    drawn.push_back(fx.sfx()->name());
    // After a draw among several clips, lastSfxIndex must point at the clip just returned, because
    // a stale index would let the next draw repeat it.
    EXPECT_EQ(fx.sfxList[static_cast<size_t>(fx.lastSfxIndex)]->name(), drawn.back());
  }
  for (size_t i = 1; i < drawn.size(); ++i) EXPECT_NE(drawn[i], drawn[i - 1]) << "draw " << i;
  for (const char* name : {"a", "b", "c"}) EXPECT_NE(std::find(drawn.begin(), drawn.end(), name), drawn.end());
}

TEST_F(FxsoTest, OneClipIsAlwaysChosenAndNoClipsGiveNone) {
  FXSO one;
  one.sfxList = {Clip("only")};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(one.sfx()->name(), "only");
  // A single clip leaves nothing to alternate, so the draw does not touch the index and it keeps
  // its starting value of -1.
  EXPECT_EQ(one.lastSfxIndex, -1);

  FXSO none;
  EXPECT_EQ(none.sfx(), nullptr);
}

TEST_F(FxsoTest, RaisesAlternateTheClipsTheyPlay) {
  FXSO fx;
  fx.sfxList = {Clip("tick"), Clip("tock")};
  std::vector<std::string> heard;
  for (int i = 0; i < 4; ++i) {
    fx.Raise({0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, 1.0f);
    // The list is in creation order, so the last entry is the sound of this raise even if an
    // earlier one is still there.
    heard.push_back(Sounds().back());
    RunFrames(3);  // past the repeat guard and the clips' length
  }
  EXPECT_NE(heard[0], heard[1]);
  EXPECT_EQ(heard[0], heard[2]);
  EXPECT_EQ(heard[1], heard[3]);
}

TEST_F(FxsoTest, NothingToRaiseReturnsZeroAndMakesNothing) {
  // The sound player and the pool registry are scene objects made on first use, so an unchanged
  // count also shows that an empty raise reaches neither of them.
  const size_t before = rt.scene().objects().size();
  FXSO empty;
  EXPECT_EQ(empty.Raise({1, 2, 3}, glm::quat(1, 0, 0, 0), nullptr, 1.0f), 0.0f);
  // The helper accepts a null preset and returns 0, so callers may leave an effect unset.
  EXPECT_EQ(ExtensionMethods::RaiseFX(nullptr, {1, 2, 3}, glm::quat(1, 0, 0, 0), nullptr, 1.0f), 0.0f);
  EXPECT_EQ(rt.scene().objects().size(), before);
}

TEST_F(FxsoTest, RaiseReturnsTheLongestOfClipAndDisplayTimes) {
  struct Case {
    const char* what;
    float clip;  // 0: no clip
    std::vector<float> displayTimes;
    float expected;
  };
  // The result is the maximum and not the sum: a 0.25 s clip with a 0.125 s visual gives 0.25, and
  // visuals of 0.125, 0.75 and 0.5 give 0.75. A visual with display time 0 never times out, yet it
  // adds 0, so a result of 0 does not mean that nothing was placed.
  const std::vector<Case> cases = {
      {"clip only", 0.25f, {}, 0.25f},
      {"visual outlasts the clip", 0.25f, {0.5f}, 0.5f},
      {"clip outlasts the visual", 0.25f, {0.125f}, 0.25f},
      {"longest of several visuals", 0, {0.125f, 0.75f, 0.5f}, 0.75f},
      {"visual that never times out", 0, {0}, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    FXSO fx;
    if (c.clip > 0) fx.sfxList = {Clip("clip" + std::to_string(n), c.clip)};
    for (float d : c.displayTimes) fx.visualFX.push_back(Visual("v" + std::to_string(n++), d));
    EXPECT_FLOAT_EQ(ExtensionMethods::RaiseFX(&fx, {0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, 1.0f), c.expected)
        << c.what;
  }

  // A template without a VisualFX is placed but adds no time.
  FXSO bare;
  bare.visualFX = {Plain("bare")};
  EXPECT_EQ(bare.Raise({0, 0, 0}, glm::quat(1, 0, 0, 0), nullptr, 1.0f), 0.0f);
  EXPECT_EQ(Active("bare").size(), 1u);
}

TEST_F(FxsoTest, VisualsArePlacedAtThePointUnderTheParentAtAScaleRelativeToIt) {
  SceneObject& parent = NewObject("parent");
  parent.transform().SetPosition({100, 0, 0});
  // The parent's offset and scale separate world values from local ones. The point is a world
  // position: to land on (5, 6, 7), the local position must be (-47.5, 3, 3.5). The scale is
  // local: 0.5 under a parent of 2 gives a world scale of 1.
  parent.transform().SetLocalScale(glm::vec3(2));
  FXSO fx;
  fx.visualFX = {Plain("first"), Plain("second")};
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

  fx.Raise({5, 6, 7}, turned, glm::vec3(0.5f), &parent.transform());
  for (const char* name : {"first", "second"}) {
    auto copies = Active(name);
    ASSERT_EQ(copies.size(), 1u) << name;
    Transform& t = copies[0]->transform();
    EXPECT_EQ(t.parent(), &parent.transform());
    EXPECT_NEAR(glm::distance(t.position(), glm::vec3(5, 6, 7)), 0.0f, 1e-4f);
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(glm::abs(glm::dot(t.rotation(), turned)), 1.0f, 1e-5f);
    EXPECT_EQ(t.localScale(), glm::vec3(0.5f));
    EXPECT_NEAR(t.lossyScale().x, 1.0f, 1e-5f);
  }
}

TEST_F(FxsoTest, PresetReadsFromItsDataFileByNames) {
  // The preset's file holds names, which are looked up while it is read, so the clip and the
  // template have to be registered first.
  AudioClips::Register(Clip("fxso_test_click"));
  Templates::Register(Plain("fxso_test_spark"));
  LogCapture capture;
  FXSO fx;
  const JsonReadResult read =
      JsonFields::FromJson(R"({"visualFX":["fxso_test_spark"],"poolSize":3,"outputMixer":"Effects",)"
                           R"("sfxList":["fxso_test_click"],"pitchRange":0.1})",
                           fx);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(fx.visualFX.size(), 1u);
  EXPECT_EQ(fx.visualFX[0].name(), "fxso_test_spark");
  EXPECT_EQ(fx.poolSize, 3);
  EXPECT_EQ(fx.outputMixer, "Effects");
  ASSERT_EQ(fx.sfxList.size(), 1u);
  EXPECT_EQ(fx.sfxList[0]->name(), "fxso_test_click");
  EXPECT_FLOAT_EQ(fx.pitchRange, 0.1f);
  // The index is running state and not part of the preset: reading leaves it at -1, and the text
  // written below does not contain it.
  EXPECT_EQ(fx.lastSfxIndex, -1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);

  // Clips and templates are written back as names and in the same member order, so this preset
  // gives exactly the text it was read from.
  EXPECT_EQ(JsonFields::ToJson(fx), R"({"visualFX":["fxso_test_spark"],"poolSize":3,"outputMixer":"Effects",)"
                                    R"("sfxList":["fxso_test_click"],"pitchRange":0.1})");

  // A value of the wrong type fails the whole read, unlike an unknown template name, which still
  // reads as ok.
  EXPECT_FALSE(JsonFields::FromJson(R"({"sfxList":[3]})", fx).ok);
  EXPECT_FALSE(JsonFields::FromJson(R"({"visualFX":[true]})", fx).ok);
}

// An entry of sfxList that is no clip would be a silent draw among the sounds: the preset is
// refused when its file is loaded, and the log names the file and the entry.
struct BadClipListCase {
  const char* name;
  const char* sfxList;
  const char* reason;
};

class FxsoClipListTest : public FxsoTest, public ::testing::WithParamInterface<BadClipListCase> {
 protected:
  void SetUp() override {
    // Registered so that the good preset and the valid first entries of the bad ones resolve,
    // leaving the bad entry as the one cause of a refusal.
    AudioClips::Register(Clip("fxso_test_click"));
    dir = test::MakeTempDir("qs_fxso_");  // its own: test programs run side by side
    std::filesystem::create_directories(dir / "data" / "Effects");
    Paths::SetAssetsDir(dir.string());
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void WritePreset(const std::string& name, const std::string& sfxList) {
    // The sfxList text goes in unquoted as raw JSON, which lets a case supply something that is
    // not an array; a string value must bring its own quotes.
    std::ofstream(dir / "data" / "Effects" / (name + ".json"))
        << R"({"visualFX":[],"poolSize":0,"outputMixer":"Effects","sfxList":)" << sfxList << R"(,"pitchRange":0.05})";
  }
  std::filesystem::path dir;
};

TEST_P(FxsoClipListTest, APresetWithAnEntryThatIsNoClipIsRefusedWhenLoaded) {
  // The good preset takes the same route through folder, file and loader first, so a null result
  // for the bad one cannot come from the setup.
  WritePreset("Good", R"(["fxso_test_click"])");
  WritePreset("Bad", GetParam().sfxList);
  LogCapture capture;
  FXSO* good = Resources::Load<FXSO>("Effects/Good");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->sfxList.size(), 1u);
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);

  // One bad entry refuses the whole preset, even when the entry before it is a valid clip; the
  // loader does not drop the entry and carry on.
  EXPECT_EQ(Resources::Load<FXSO>("Effects/Bad"), nullptr);
  EXPECT_TRUE(capture.Contains("Bad.json", LogLevel::Error));
  EXPECT_TRUE(capture.Contains(GetParam().reason, LogLevel::Error));
}

// The index in a reason counts from 0, so a null after one good clip is reported as sfxList[1].
// The lambda turns the name of a case into part of the test's name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Entries, FxsoClipListTest,
    ::testing::Values(BadClipListCase{"Null", R"(["fxso_test_click",null])",
                                      "'sfxList[1]': expected a clip name, got null"},
                      BadClipListCase{"OnlyNull", "[null]", "'sfxList[0]': expected a clip name, got null"},
                      BadClipListCase{"ClipThatDoesNotLoad", R"(["fxso_test_click","fxso_test_nowhere"])",
                                      "'sfxList[1]': the clip 'fxso_test_nowhere' cannot be loaded"},
                      BadClipListCase{"Number", "[3]", "'sfxList[0]': expected a clip name, got an integer"},
                      BadClipListCase{"NotAList", R"("fxso_test_click")",
                                      "'sfxList': expected an array of clip names, got a string"}),
    [](const ::testing::TestParamInfo<BadClipListCase>& info) { return std::string(info.param.name); });

TEST_F(FxsoTest, UnknownNamesReadAsNoneAndAreLogged) {
  LogCapture capture;
  FXSO fx;
  // Visuals are treated more leniently than clips: an unknown name is logged but the read
  // succeeds, and an invalid Template keeps its place in the list. Code that walks visualFX
  // therefore has to expect entries whose valid() is false.
  ASSERT_TRUE(JsonFields::FromJson(R"({"visualFX":["fxso_test_nowhere"]})", fx).ok);
  ASSERT_EQ(fx.visualFX.size(), 1u);
  EXPECT_FALSE(fx.visualFX[0].valid());
  EXPECT_GE(capture.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace qs
