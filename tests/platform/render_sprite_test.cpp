// Sprites from SVG art: world size and pivot read from the root, rasterising at the pixels
// per unit, straight alpha, the placeholder for art that cannot be used, names in JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <sys/single_threaded.h>
#endif

#include "platform/content/json_fields.h"
#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// Tests loading SVG art as sprites, from the text of a file to the pixels of its texture. The
// fixture points the assets folder at a temporary one and fixes the scale at 4 pixels per unit, so
// expected pixel sizes are the world size times 4. A load gives name, size and pivot at once,
// while the pixels wait until the texture's image is read or made ahead, at the scale then set.
// Sprites are cached by name, so tests compare references to tell a cached sprite from a new one.
// The parameterised suites reuse the fixture for broken art and for ways of parsing ahead.
constexpr const char* kCrate = R"SVG(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10" data-pivot="0.5 0">
  <rect x="0" y="0" width="20" height="10" fill="#ff0000"/>
</svg>)SVG";

// viewBox only, no pivot; the right half is half-transparent blue.
constexpr const char* kGlass = R"SVG(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 4">
  <rect x="0" y="0" width="4" height="4" fill="#00ff00"/>
  <rect x="4" y="0" width="4" height="4" fill="#0000ff" fill-opacity="0.5"/>
</svg>)SVG";

class SpriteLoadTest : public ::testing::Test {
 protected:
  Runtime rt;
  void SetUp() override {
    // An ofstream creates no folders, so the nested one must exist before Write puts
    // containers/crate in it.
    fs::create_directories(dir_ / "art" / "containers");
    Paths::SetAssetsDir(dir_.string());
    Sprites::SetPixelsPerUnit(4);
    Write("containers/crate", kCrate);
    Write("glass", kGlass);
  }
  // The stream is a temporary, closed at the end of the statement, so the whole text is written
  // before a following Load or ParseAhead reads it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "art" / (name + ".svg")) << text;
  }
  // Must stay declared before dir_, which is initialised from it. Destruction runs in reverse, so
  // the folder object goes before the runtime.
  test::TempFolder folder_{"qs_sprite_test_"};
  const fs::path dir_ = folder_.path();
};

TEST_F(SpriteLoadTest, SizeAndPivotComeFromTheRoot) {
  SpriteRef s = Sprites::Load("containers/crate");
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->placeholder);
  EXPECT_EQ(s->name, "containers/crate");
  EXPECT_FLOAT_EQ(s->size.x, 20);
  EXPECT_FLOAT_EQ(s->size.y, 10);
  EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(s->pivot.y, 0);
  // 4 pixels per unit.
  ASSERT_EQ(s->texture->width(), 80);
  ASSERT_EQ(s->texture->height(), 40);
  // Pixels read as 0xAARRGGBB; (40, 20) is the middle of the 80 by 40 picture.
  EXPECT_EQ(s->texture->image().at(40, 20), 0xFFFF0000u);
  EXPECT_EQ(Sprites::Load("containers/crate"), s);  // cached
}

// The 8 by 4 viewBox becomes 32 by 16 pixels at this scale, so column 4 lies in the green left
// half and column 24 in the blue right half, which starts at column 16.
TEST_F(SpriteLoadTest, ViewBoxGivesTheSizeAndColoursStayStraightAlpha) {
  SpriteRef s = Sprites::Load("glass");
  ASSERT_FALSE(s->placeholder);
  EXPECT_FLOAT_EQ(s->size.x, 8);
  EXPECT_FLOAT_EQ(s->size.y, 4);
  EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(s->pivot.y, 0.5f);
  const Image& img = s->texture->image();
  EXPECT_EQ(img.at(4, 8), 0xFF00FF00u);
  uint32_t half = img.at(24, 8);
  // Half of 255 is 127.5, so the tolerance accepts rounding either way.
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
  EXPECT_EQ(half & 0x00FFFFFFu, 0x0000FFu);  // full blue, not the premultiplied half
}

struct BadArt {
  const char* what;
  const char* name;
  const char* text;  // null: no file
  const char* logged;
};

// GoogleTest finds this overload by argument-dependent lookup, and a failing case then prints its
// description instead of the struct's raw bytes.
void PrintTo(const BadArt& c, std::ostream* os) { *os << c.what; }

class SpritePlaceholder : public SpriteLoadTest, public ::testing::WithParamInterface<BadArt> {};

TEST_P(SpritePlaceholder, MagentaStandInAndOneError) {
  const BadArt& c = GetParam();
  if (c.text) Write(c.name, c.text);
  // Starts before the first Load and lives through the second, so a count that stays at one shows
  // that the cached placeholder logs nothing more.
  LogCapture log;
  SpriteRef s = Sprites::Load(c.name);
  ASSERT_TRUE(s) << c.what;
  EXPECT_TRUE(s->placeholder) << c.what;
  EXPECT_EQ(s->name, c.name);
  ASSERT_GT(s->texture->width(), 0);
  EXPECT_EQ(s->texture->image().at(0, 0), 0xFFFF00FFu);
  EXPECT_GT(s->size.x, 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
  EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.what;
  EXPECT_EQ(Sprites::Load(c.name), s);  // not retried, not logged again
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// The sizes and pivots are chosen to reach different checks: 1e38 still fits a float, so it must
// be refused by range, while 1e999 overflows even a double. "tall" carries an ordinary viewBox
// beside its huge height, so a good viewBox does not rescue a bad attribute. The last two names
// must fail as paths, not as files that cannot be read.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlaceholder,
    ::testing::Values(
        BadArt{"missing file", "containers/none", nullptr, "cannot read"},
        BadArt{"not SVG", "junk", "this is no picture", "not usable SVG"},
        BadArt{"no size", "sizeless", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)", "no usable width"},
        BadArt{"zero size", "flat", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="5"/>)",
               "not usable SVG"},
        BadArt{"a width past any world", "wide",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e38" height="24"/>)", "is outside"},
        BadArt{"a height past any world", "tall",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="3" height="1e38" viewBox="0 0 3 2"/>)", "is outside"},
        BadArt{"a viewBox past any world", "vast", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 5 3e37"/>)",
               "is outside"},
        BadArt{"a speck", "speck", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1e-30" height="5"/>)",
               "is outside"},
        BadArt{"a pivot far outside", "far",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="1e30 -1e9"/>)",
               "data-pivot"},
        BadArt{"a pivot past a double", "past",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="0.5,1e999"/>)",
               "data-pivot"},
        BadArt{"a pivot not a number", "nan",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="nan 0"/>)", "data-pivot"},
        BadArt{"an infinite pivot", "inf",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="0.5 -inf"/>)", "data-pivot"},
        BadArt{"escapes the art folder", "../outside", nullptr, "not a relative path"},
        BadArt{"absolute path", "/etc/passwd", nullptr, "not a relative path"}));

// A pivot of plain words costs only a warning and the art stays usable, unlike the nan, infinite
// and far-off pivots above, which are errors and give the placeholder.
TEST_F(SpriteLoadTest, BadPivotWarnsAndUsesTheCentre) {
  Write("tilted", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="left"/>)");
  LogCapture log;
  SpriteRef s = Sprites::Load("tilted");
  EXPECT_FALSE(s->placeholder);
  EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(s->pivot.y, 0.5f);
  EXPECT_TRUE(log.Contains("data-pivot", LogLevel::Warning));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Guards the range checks against being too strict: a pivot may lie outside 0 to 1, and a height
// of 0.05 is kept although it is only 0.2 pixels at this scale. The pivot text also covers a comma
// as separator and a leading plus sign.
TEST_F(SpriteLoadTest, APivotBesideThePictureAndALongThinPictureAreKept) {
  Write("arm", R"(<svg xmlns="http://www.w3.org/2000/svg" width="5000" height="0.05" data-pivot="-2,+3.5"/>)");
  LogCapture log;
  SpriteRef s = Sprites::Load("arm");
  EXPECT_FALSE(s->placeholder);
  EXPECT_FLOAT_EQ(s->size.x, 5000);
  EXPECT_NEAR(s->size.y, 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(s->pivot.x, -2);
  EXPECT_FLOAT_EQ(s->pivot.y, 3.5f);
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

// No file is involved here, so the name passed to FromSvg is what the error must mention for the
// art to be found.
TEST_F(SpriteLoadTest, OutOfScaleArtInMemoryIsThePlaceholderToo) {
  LogCapture log;
  SpriteRef s = Sprites::FromSvg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" data-pivot="0 1e9"/>)",
                                 "generated/far");
  EXPECT_TRUE(s->placeholder);
  EXPECT_TRUE(log.Contains("generated/far", LogLevel::Error));
}

// A step from 4 to 4.4 keeps the 80 pixel width instead of moving to 88, while 8 gives 20 * 8 =
// 160. The version rises with the new size even though no image has been read yet.
TEST_F(SpriteLoadTest, LargeScaleChangeRerasterisesSmallOneDoesNot) {
  SpriteRef s = Sprites::Load("containers/crate");
  const uint64_t v = s->texture->version();
  Sprites::SetPixelsPerUnit(4.4f);  // +10%
  EXPECT_EQ(s->texture->version(), v);
  EXPECT_EQ(s->texture->width(), 80);
  Sprites::SetPixelsPerUnit(8);
  EXPECT_GT(s->texture->version(), v);
  EXPECT_EQ(s->texture->width(), 160);
  EXPECT_EQ(s->texture->height(), 80);
  EXPECT_FLOAT_EQ(s->size.x, 20);  // the world size does not change
}

// The width is answered from the world size and scale without making pixels. Changing the scale
// before the first read therefore wastes nothing: the only picture made is the 160 by 80 one.
TEST_F(SpriteLoadTest, ArtIsRasterisedWhenFirstNeededAtTheScaleOfThatMoment) {
  SpriteRef s = Sprites::Load("containers/crate");
  EXPECT_FALSE(s->texture->made());  // loading a picture nobody shows costs no pixels
  EXPECT_EQ(s->texture->width(), 80);
  Sprites::SetPixelsPerUnit(8);  // the scale of the first frame, known only then
  EXPECT_FALSE(s->texture->made());
  const Image& image = s->texture->image();
  EXPECT_TRUE(s->texture->made());
  EXPECT_EQ(image.width, 160);
  EXPECT_EQ(image.height, 80);
  EXPECT_EQ(image.at(80, 40), 0xFFFF0000u);
}

// The comparison does not depend on timing, because reading an image waits for a worker that has
// begun or makes the picture itself.
TEST_F(SpriteLoadTest, ArtMadeAheadOnTheWorkersIsTheArtMadeOnDemand) {
  SpriteRef ahead = Sprites::Load("glass");
  SpriteRef onDemand = Sprites::FromSvg(kGlass);
  Sprites::MakeAhead();
  EXPECT_EQ(ahead->texture->image().pixels, onDemand->texture->image().pixels);
  EXPECT_TRUE(ahead->texture->made());
}

// What a Load gives and logs, for comparing ways of loading.
struct Loaded {
  std::string name;
  bool placeholder = false;
  glm::vec2 size{0.0f}, pivot{0.0f};
  std::vector<uint32_t> pixels;
  // Compares floats and pixels exactly, with no tolerance, since each way of loading must give
  // identical results.
  bool operator==(const Loaded&) const = default;
};

void PrintTo(const Loaded& l, std::ostream* os) { *os << l.name << (l.placeholder ? " (placeholder)" : ""); }

struct LoadWay {
  const char* what;
  bool parseAhead;
  bool keepDocuments;
  // The on-demand case leaves this at Auto; it never reaches ParseAhead, and it is not skipped as
  // a Helpers case.
  ArtParseAhead::Where where = ArtParseAhead::Where::Auto;
};

void PrintTo(const LoadWay& w, std::ostream* os) { *os << w.what; }

class SpriteLoadWays : public SpriteLoadTest, public ::testing::WithParamInterface<LoadWay> {
 protected:
  // Art as a scene meets it: good, broken and missing files, a warning, a nested folder, asked
  // for in an order that is not the folder's; "unused" is broken and never asked for.
  const std::vector<std::string> asked_ = {"tilted",           "junk", "glass", "containers/none", "sizeless",
                                           "containers/crate", "glass"};
  // The base runs first because it creates the folders and sets the assets folder that these files
  // go into.
  void SetUp() override {
    SpriteLoadTest::SetUp();
    Write("tilted", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" data-pivot="left"/>)");
    Write("junk", "this is no picture");
    Write("sizeless", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)");
    Write("unused", "<svg");
  }
  // Reading each image forces the pixels to be made while the capture is alive, so messages from
  // that step would be compared too. The entries are handed out before the capture ends.
  std::vector<Loaded> LoadAll(std::vector<LogEntry>& logged) {
    LogCapture log;
    std::vector<Loaded> out;
    for (const std::string& name : asked_) {
      SpriteRef s = Sprites::Load(name);
      out.push_back({s->name, s->placeholder, s->size, s->pivot, s->texture->image().pixels});
    }
    logged = log.entries();
    return out;
  }
};

// The first pass loads on demand and serves as the reference for the second, which uses the way
// under test in the same runtime and on the same files.
TEST_P(SpriteLoadWays, GiveTheArtAndTheLogOfLoadingEachFileOnDemand) {
  const LoadWay& way = GetParam();
#if defined(__GLIBC__)
  // Helpers are forked only from a process of one thread (ctest runs each case in its own).
  if (way.where == ArtParseAhead::Where::Helpers && !__libc_single_threaded) GTEST_SKIP() << "threads are running";
#endif
  std::vector<LogEntry> wantLog, gotLog;
  const std::vector<Loaded> want = LoadAll(wantLog);
  // Without this the second pass would get the first pass's cached sprites and log nothing.
  Sprites::ClearCache();
  Sprites::KeepParsedDocuments(way.keepDocuments);
  if (way.parseAhead) Sprites::ParseAhead(3, way.where);
  const std::vector<Loaded> got = LoadAll(gotLog);
  EXPECT_EQ(got, want);
  // Stops the test on a mismatch, so the loop below cannot index past the end of wantLog.
  ASSERT_EQ(gotLog.size(), wantLog.size());
  for (size_t i = 0; i < gotLog.size(); ++i) {
    EXPECT_EQ(gotLog[i].level, wantLog[i].level);
    EXPECT_EQ(gotLog[i].message, wantLog[i].message);
  }
  EXPECT_EQ(wantLog.size(), 4u);  // three broken or missing files, one bad pivot; nothing of "unused"
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteLoadWays,
                         ::testing::Values(LoadWay{"on workers", true, true, ArtParseAhead::Where::Workers},
                                           LoadWay{"on workers, trees not kept", true, false,
                                                   ArtParseAhead::Where::Workers},
                                           LoadWay{"in helper processes", true, true, ArtParseAhead::Where::Helpers},
                                           LoadWay{"in helper processes, trees not kept", true, false,
                                                   ArtParseAhead::Where::Helpers},
                                           LoadWay{"on demand, trees not kept", false, false}));

// Parsing ahead must neither replace a sprite already handed out nor hide a file written after the
// batch began.
TEST_F(SpriteLoadTest, ParseAheadLeavesArtLoadedBeforeAndArtAddedAfterToTheirLoads) {
  SpriteRef crate = Sprites::Load("containers/crate");
  Sprites::ParseAhead(2);
  Sprites::ParseAhead(2);  // a second batch is not started
  Write("late", kGlass);
  EXPECT_EQ(Sprites::Load("containers/crate"), crate);
  SpriteRef late = Sprites::Load("late");
  EXPECT_FALSE(late->placeholder);
  EXPECT_FLOAT_EQ(late->size.x, 8);
}

TEST_F(SpriteLoadTest, SolidAndImageSprites) {
  SpriteRef solid = Sprites::Solid(Color(0, 0, 1, 0.5f));
  // An alpha of 0.5 is 127.5 of 255 and is stored rounded up, as 0x80.
  EXPECT_EQ(solid->texture->image().at(0, 0), 0x800000FFu);
  EXPECT_FLOAT_EQ(solid->size.x, 1);
  Image img(2, 1, 0xFF112233u);
  SpriteRef named = Sprites::FromImage(img, {3, 4}, {0, 1}, "generated/bar");
  // The art folder has no such file, so this load can succeed only through the name registered by
  // FromImage.
  EXPECT_EQ(Sprites::Load("generated/bar"), named);
}

// One VisitFields serves both writing and reading, and the strings in it are the JSON keys.
struct Badge {
  SpriteRef icon;
  SpriteRef none;
  template <class V>
  void VisitFields(V& v) {
    v("icon", icon);
    v("none", none);
  }
};

TEST_F(SpriteLoadTest, JsonStoresTheSpriteName) {
  Badge b;
  b.icon = Sprites::Load("containers/crate");
  EXPECT_EQ(JsonFields::ToJson(b), R"({"icon":"containers/crate","none":null})");

  Badge read;
  // Starts non-empty so that reading null is seen to clear the reference rather than leave it
  // alone.
  read.none = Sprites::White();
  ASSERT_TRUE(JsonFields::FromJson(R"({"icon":"glass","none":null})", read));
  ASSERT_TRUE(read.icon);
  EXPECT_EQ(read.icon, Sprites::Load("glass"));
  EXPECT_FALSE(read.none);

  // A number cannot name a sprite, so the read fails and its error names the field at fault.
  JsonReadResult bad = JsonFields::FromJson(R"({"icon":7})", read);
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("icon"), std::string::npos);
}

}  // namespace
}  // namespace qs
