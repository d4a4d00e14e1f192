// The harbour's art as the game loads it: every picture under assets/art rasterises through
// Sprites::Load (no placeholder, a size, something drawn), the pictures the scene names exist,
// and the art agrees with the layout's numbers and with the way the game tints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/game_layout.h"
#include "content/ui_builders.h"
#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

constexpr float kPixelsPerUnit = 4.0f;
// The hull hangs from its bottom centre, 37 below the deck top the bay stacks stand on.
constexpr float kDeckEdgeAboveHullBottom = 37.0f;

fs::path ArtDir() { return fs::path(Paths::AssetsDir()) / "art"; }

// Every picture's resource name ("containers/ship_container"), sorted.
std::vector<std::string> PictureNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".svg") continue;
    fs::path rel = fs::relative(it->path(), ArtDir());
    rel.replace_extension();
    names.push_back(rel.generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

unsigned Alpha(uint32_t p) { return p >> 24; }
float Luma(uint32_t p) {
  return (0.2126f * ((p >> 16) & 0xFF) + 0.7152f * ((p >> 8) & 0xFF) + 0.0722f * (p & 0xFF)) / 255.0f;
}

// Height in world units, above the sprite's bottom, of the top of the highest drawn pixel in
// the column at fraction fx of the width; -1 for an empty column.
float TopOfColumn(const Sprite& s, float fx) {
  const Image& img = s.texture->image();
  const int x = std::clamp(static_cast<int>(fx * img.width), 0, img.width - 1);
  for (int y = 0; y < img.height; ++y) {
    if (Alpha(img.at(x, y)) > 127) return static_cast<float>(img.height - y) / img.height * s.size.y;
  }
  return -1.0f;
}

class ArtTest : public ::testing::Test {
 protected:
  Runtime rt;
  void SetUp() override { Sprites::SetPixelsPerUnit(kPixelsPerUnit); }
};

TEST_F(ArtTest, EveryPictureLoadsWithASizeAPivotAndSomethingDrawn) {
  const std::vector<std::string> names = PictureNames(ArtDir());
  ASSERT_FALSE(names.empty()) << "no SVG art under " << ArtDir();
  LogCapture log;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SpriteRef s = Sprites::Load(name);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->placeholder);
    EXPECT_GT(s->size.x, 0.0f);
    EXPECT_GT(s->size.y, 0.0f);
    EXPECT_TRUE(std::isfinite(s->pivot.x) && std::isfinite(s->pivot.y));
    const std::vector<uint32_t>& px = s->texture->image().pixels;
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](uint32_t p) { return Alpha(p) > 0; }))
        << "nothing drawn inside the picture's box";
  }
  // A data-pivot the loader cannot read is only a warning, and would put the picture off its mark.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ArtTest, ThePicturesTheHarbourUsesAreThere) {
  const char* const kNames[] = {
      "containers/ship_container",
      "containers/muffi_container",
      "containers/weight_light",
      "containers/weight_medium",
      "containers/weight_heavy",
      "containers/ong_logo",
      "ship/hull",
      "ship/balance_screen",
      "ship/balance_needle",
      "ship/balance_alarm",
      "crane/boom",
      "crane/trolley",
      "crane/leg_left",
      "crane/leg_right",
      "crane/cable",
      "crane/spreader_ship",
      "crane/spreader_muffi",
      "quay/quay",
      "quay/bollard",
      "trailer/truck",
      "trailer/trailer",
      "trailer/wheel_dust",
      "sea/sea",
      "city/skyline",
      "sky/morning_start",
      "sky/morning_end",
      "sky/day_start",
      "sky/day_end",
      "sky/evening_start",
      "sky/evening_end",
      "sky/night_start",
      "sky/night_end",
      "sky/overcast",
      "radio/speaker",
      "radio/bubble_short",
      "radio/bubble_long",
      "hud/clock_face",
      "hud/clock_ring",
      "hud/weight_gauge",
      "hud/weight_marker",
      "hud/productivity_frame",
      "hud/productivity_fill",
      "hud/coin",
      "hud/no_coin",
      "hud/medal",
      "fx/landing_perfect",
      "fx/landing_good",
      "fx/dust",
      "fx/hit",
  };
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(Sprites::PathOf(name)));
    EXPECT_FALSE(Sprites::Load(name)->placeholder);
  }
}

// The menus' pictures: every name the menus use is there, and nothing under ui/ goes unused.
TEST_F(ArtTest, ThePicturesTheMenusUseAreThereAndAllOfThemAreUsed) {
  std::set<std::string> named;
  for (const std::string& name : ui_content::UiArtNames()) {
    SCOPED_TRACE(name);
    named.insert(name);
    EXPECT_TRUE(fs::exists(Sprites::PathOf(name)));
    EXPECT_FALSE(Sprites::Load(name)->placeholder);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(Paths::AssetsDir()) / "art" / "ui")) {
    const std::string name = "ui/" + entry.path().stem().string();
    EXPECT_EQ(named.count(name), 1u) << name << " is in assets/art but no menu uses it";
  }
}

TEST_F(ArtTest, SizesFollowTheLayout) {
  struct Case {
    const char* name;
    glm::vec2 size;
  };
  const Case kCases[] = {
      {"containers/ship_container", layout::kShipContainerSize},
      {"containers/muffi_container", layout::kMuffiContainerSize},
      {"ship/hull", {2.0f * layout::kHullHalfWidth, 40.0f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SpriteRef s = Sprites::Load(c.name);
    EXPECT_FLOAT_EQ(s->size.x, c.size.x);
    EXPECT_FLOAT_EQ(s->size.y, c.size.y);
  }
}

TEST_F(ArtTest, SurfacesStandWhereTheLayoutExpectsThem) {
  const float onePixel = 1.0f / kPixelsPerUnit;

  // The trailer stands on the quay edge; a resting container's bottom is its bed top.
  SpriteRef trailer = Sprites::Load("trailer/trailer");
  EXPECT_FLOAT_EQ(trailer->pivot.y, 0.0f);
  EXPECT_NEAR(TopOfColumn(*trailer, 0.5f), layout::kTrailerBedTopY - layout::kQuayTopY, onePixel);

  // The hull's deck is flat across the whole bay row, so the stacks stand clear of it.
  SpriteRef hull = Sprites::Load("ship/hull");
  EXPECT_FLOAT_EQ(hull->pivot.y, 0.0f);
  const float rowHalf = -layout::kFirstBayX + layout::kShipContainerSize.x / 2.0f;
  for (float x = -rowHalf; x <= rowHalf; x += 2.0f) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(TopOfColumn(*hull, 0.5f + x / hull->size.x), kDeckEdgeAboveHullBottom, onePixel);
  }

  // A spreader's bottom edge is where it meets a container's top: its pivot, and drawn there.
  for (const char* name : {"crane/spreader_ship", "crane/spreader_muffi"}) {
    SCOPED_TRACE(name);
    SpriteRef s = Sprites::Load(name);
    EXPECT_FLOAT_EQ(s->pivot.y, 0.0f);
    const Image& img = s->texture->image();
    int drawn = 0;
    for (int x = 0; x < img.width; ++x) drawn += Alpha(img.at(x, img.height - 1)) > 127 ? 1 : 0;
    EXPECT_GT(drawn, 0);
  }
  // Lowered between two stacks, the small spreader must not reach into the next bay's stack.
  EXPECT_LT(Sprites::Load("crane/spreader_ship")->size.x, layout::kBaySpacing);
}

TEST_F(ArtTest, PicturesTheGameTintsAreDrawnLight) {
  // The game multiplies these by a colour; a dark base would swallow the tint.
  const char* const kTinted[] = {
      "containers/ship_container", "containers/muffi_container", "sea/sea", "sea/waves_front", "sky/overcast",
      "hud/productivity_fill"};
  for (const char* name : kTinted) {
    SCOPED_TRACE(name);
    const Image& img = Sprites::Load(name)->texture->image();
    double sum = 0;
    int opaque = 0;
    for (uint32_t p : img.pixels) {
      if (Alpha(p) < 128) continue;
      sum += Luma(p);
      ++opaque;
    }
    ASSERT_GT(opaque, 0);
    EXPECT_GT(sum / opaque, 0.75);
  }
}

TEST_F(ArtTest, WeightMarksDifferWithoutColour) {
  // Each heavier class shows more dark marks, so the classes read apart in greyscale.
  const char* const kMarks[] = {"containers/weight_light", "containers/weight_medium", "containers/weight_heavy"};
  std::vector<int> dark;
  for (const char* name : kMarks) {
    SpriteRef s = Sprites::Load(name);
    EXPECT_EQ(s->size, Sprites::Load(kMarks[0])->size) << name;
    const std::vector<uint32_t>& px = s->texture->image().pixels;
    dark.push_back(static_cast<int>(
        std::count_if(px.begin(), px.end(), [](uint32_t p) { return Alpha(p) > 127 && Luma(p) < 0.35f; })));
  }
  EXPECT_LT(dark[0], dark[1]);
  EXPECT_LT(dark[1], dark[2]);
}

TEST_F(ArtTest, SkyPicturesShareOneBox) {
  // The sky cross-fades one picture over another and lays the overcast over both.
  const std::vector<std::string> names = PictureNames(ArtDir() / "sky");
  ASSERT_FALSE(names.empty());
  SpriteRef first = Sprites::Load(names.front());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    SpriteRef s = Sprites::Load(name);
    EXPECT_EQ(s->size, first->size);
    EXPECT_EQ(s->pivot, first->pivot);
  }
}

}  // namespace
}  // namespace qs
