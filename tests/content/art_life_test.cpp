// The living harbour's art (weather, sky bodies, wildlife, people) as the game loads it: every
// frame the animations name exists and rasterises, frames of one animation line up, pictures
// stand on their pivots, face the way the game's mirroring expects, and tinted ones are light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

constexpr float kPixelsPerUnit = 8.0f;

unsigned Alpha(uint32_t p) { return p >> 24; }
unsigned Red(uint32_t p) { return (p >> 16) & 0xFF; }
unsigned Green(uint32_t p) { return (p >> 8) & 0xFF; }
unsigned Blue(uint32_t p) { return p & 0xFF; }
float Luma(uint32_t p) { return (0.2126f * Red(p) + 0.7152f * Green(p) + 0.0722f * Blue(p)) / 255.0f; }

// One animation: the picture names are prefix + "_" + state + "_" + frame letter.
struct Animation {
  std::string prefix;  // "people/docker_1"
  std::string state;   // "walk"
  int frames;
};

std::vector<std::string> FrameNames(const Animation& a) {
  std::vector<std::string> names;
  for (int i = 0; i < a.frames; ++i) names.push_back(a.prefix + "_" + a.state + "_" + static_cast<char>('a' + i));
  return names;
}

std::vector<Animation> Animations() {
  std::vector<Animation> all = {
      {"wildlife/seagull", "idle", 2},   {"wildlife/seagull", "fly", 3},    {"wildlife/seagull", "flutter", 3},
      {"wildlife/whale", "swim", 3},     {"wildlife/whale", "tailblow", 4}, {"people/captain", "walk", 4},
      {"people/captain", "angry", 2},    {"people/shipdocker", "walk", 4},  {"people/shipdocker", "idle", 2},
      {"people/shipdocker", "cheer", 2},
  };
  for (const char* docker : {"people/docker_1", "people/docker_2", "people/docker_3"}) {
    for (const auto& [state, frames] : {std::pair{"walk", 4}, {"idle", 2}, {"greet", 2}, {"laugh", 2}, {"cheer", 2}}) {
      all.push_back({docker, state, frames});
    }
  }
  return all;
}

std::vector<std::vector<std::string>> FrameSets() {
  std::vector<std::vector<std::string>> sets;
  for (const Animation& a : Animations()) sets.push_back(FrameNames(a));
  // Waves have no state word: weather/wave_N_a .. _c.
  for (int n = 1; n <= 3; ++n) {
    const std::string w = "weather/wave_" + std::to_string(n) + "_";
    sets.push_back({w + "a", w + "b", w + "c"});
  }
  return sets;
}

// The single pictures, outside any animation.
const char* const kStills[] = {
    "weather/cloud_1",         "weather/cloud_2", "weather/cloud_3",     "weather/cloud_4",   "weather/fog_1",
    "weather/fog_2",           "weather/fog_3",   "weather/rain_streak", "weather/rain_drop", "weather/rain_drop_tail",
    "weather/lightning_flash", "sky_bodies/sun",  "sky_bodies/moon",     "sky_bodies/star",
};

class ArtLifeTest : public ::testing::Test {
 protected:
  Runtime rt;
  void SetUp() override { Sprites::SetPixelsPerUnit(kPixelsPerUnit); }
};

TEST_F(ArtLifeTest, EveryNamedPictureLoadsDrawnWithoutPlaceholderOrWarning) {
  std::vector<std::string> names(std::begin(kStills), std::end(kStills));
  for (const auto& set : FrameSets()) names.insert(names.end(), set.begin(), set.end());
  LogCapture log;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(Sprites::PathOf(name)));
    SpriteRef s = Sprites::Load(name);
    EXPECT_FALSE(s->placeholder);
    EXPECT_GT(s->size.x, 0.0f);
    EXPECT_GT(s->size.y, 0.0f);
    const std::vector<uint32_t>& px = s->texture->image().pixels;
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](uint32_t p) { return Alpha(p) > 0; }));
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ArtLifeTest, FramesOfOneAnimationShareSizeAndPivot) {
  // An animator swaps sprites in place: a frame of another size or pivot would make it jump.
  for (const auto& set : FrameSets()) {
    SpriteRef first = Sprites::Load(set.front());
    for (const std::string& name : set) {
      SCOPED_TRACE(name);
      SpriteRef s = Sprites::Load(name);
      EXPECT_EQ(s->size, first->size);
      EXPECT_EQ(s->pivot, first->pivot);
    }
  }
}

TEST_F(ArtLifeTest, FiguresWhalesAndWavesStandOnTheirBottomEdge) {
  // The figures' feet, the whale's and the waves' water line are the pivot, and drawn there
  // (a cheering jump leaves the ground, so only standing frames are asked).
  std::vector<std::string> names = {"wildlife/whale_swim_a", "wildlife/whale_tailblow_d", "weather/wave_2_a"};
  for (const char* who : {"docker_1", "docker_2", "docker_3", "captain", "shipdocker"}) {
    names.push_back(std::string("people/") + who + "_walk_a");
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SpriteRef s = Sprites::Load(name);
    EXPECT_EQ(s->pivot, glm::vec2(0.5f, 0.0f));
    const Image& img = s->texture->image();
    int drawn = 0;
    for (int x = 0; x < img.width; ++x) drawn += Alpha(img.at(x, img.height - 1)) > 127 ? 1 : 0;
    EXPECT_GT(drawn, 0) << "nothing touches the bottom edge";
  }
}

// Mean x (0..1 of the width) of the pixels of the given rows that pass the test; -1 if none.
template <typename Pred>
float MeanX(const Image& img, int rowFrom, int rowTo, Pred pred) {
  double sum = 0;
  int n = 0;
  for (int y = rowFrom; y < rowTo; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (pred(img.at(x, y))) {
        sum += (x + 0.5) / img.width;
        ++n;
      }
    }
  }
  return n ? static_cast<float>(sum / n) : -1.0f;
}

TEST_F(ArtLifeTest, PicturesFaceTheWayTheGameMirrorsThem) {
  // The game mirrors a seagull flying right, so it is drawn facing left: the yellow beak is at
  // the left end.
  auto yellow = [](uint32_t p) { return Alpha(p) > 200 && Red(p) > 200 && Blue(p) < 120 && Green(p) > 140; };
  for (const char* name : {"wildlife/seagull_idle_a", "wildlife/seagull_fly_a", "wildlife/seagull_flutter_c"}) {
    SCOPED_TRACE(name);
    const Image& img = Sprites::Load(name)->texture->image();
    const float beak = MeanX(img, 0, img.height, yellow);
    ASSERT_GE(beak, 0.0f);
    EXPECT_LT(beak, 0.3f);
  }

  // Figures walking left and whales swimming left are the mirrored ones: drawn facing right.
  // A figure's cap or helmet peak and nose reach further right of its centre than its head
  // reaches left.
  for (const char* name : {"people/docker_1_idle_a", "people/docker_2_walk_b", "people/docker_3_idle_a",
                           "people/captain_walk_b", "people/shipdocker_idle_a"}) {
    SCOPED_TRACE(name);
    const Image& img = Sprites::Load(name)->texture->image();
    const int headRows = img.height / 4;
    int left = img.width, right = -1;
    for (int y = 0; y < headRows; ++y) {
      for (int x = 0; x < img.width; ++x) {
        if (Alpha(img.at(x, y)) > 127) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    ASSERT_GE(right, 0);
    const float centre = img.width / 2.0f;
    EXPECT_GT(right + 1 - centre, (centre - left) * 1.2f);
  }
  // The whale blows from its head: the spout stands right of the middle.
  const Image& blow = Sprites::Load("wildlife/whale_tailblow_b")->texture->image();
  const float spout = MeanX(blow, 0, blow.height / 3, [](uint32_t p) { return Alpha(p) > 127 && Luma(p) > 0.85f; });
  ASSERT_GE(spout, 0.0f);
  EXPECT_GT(spout, 0.55f);
}

TEST_F(ArtLifeTest, PicturesTheGameTintsAreDrawnLight) {
  // Clouds, waves and rain are multiplied by the daylight or the sea's colour; dark art would
  // swallow the tint.
  std::vector<std::string> names = {"weather/cloud_1",       "weather/cloud_2",     "weather/cloud_3",
                                    "weather/cloud_4",       "weather/rain_streak", "weather/rain_drop",
                                    "weather/rain_drop_tail"};
  for (const auto& set : FrameSets()) {
    if (set.front().rfind("weather/wave_", 0) == 0) names.insert(names.end(), set.begin(), set.end());
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<uint32_t>& px = Sprites::Load(name)->texture->image().pixels;
    double sum = 0, weight = 0;
    for (uint32_t p : px) {
      sum += Luma(p) * Alpha(p);
      weight += Alpha(p);
    }
    ASSERT_GT(weight, 0.0);
    EXPECT_GT(sum / weight, 0.8);
  }
}

TEST_F(ArtLifeTest, FogIsWhiteAndSeeThroughEverywhere) {
  // The game fades fog up to its coverage; the picture itself never hides what lies behind it.
  for (const char* name : {"weather/fog_1", "weather/fog_2", "weather/fog_3"}) {
    SCOPED_TRACE(name);
    const std::vector<uint32_t>& px = Sprites::Load(name)->texture->image().pixels;
    const unsigned maxAlpha =
        Alpha(*std::max_element(px.begin(), px.end(), [](uint32_t a, uint32_t b) { return Alpha(a) < Alpha(b); }));
    EXPECT_GT(maxAlpha, 60u);
    EXPECT_LT(maxAlpha, 230u);
    for (uint32_t p : px) {
      if (Alpha(p) > 20) {
        ASSERT_GT(Luma(p), 0.9f);
      }
    }
    // Soft edges: the border of the picture is clear.
    const Image& img = Sprites::Load(name)->texture->image();
    for (int x = 0; x < img.width; ++x) {
      EXPECT_LT(Alpha(img.at(x, 0)), 16u);
      EXPECT_LT(Alpha(img.at(x, img.height - 1)), 16u);
    }
  }
}

}  // namespace
}  // namespace qs
