/*
 * Exercises the JSON asset cache behind Resources and the path helpers in Paths. Small structs
 * describe their members through VisitFields, Resources::Load fills them from files below the
 * assets folder, and the tests compare returned pointers, because identity is what proves that an
 * asset is cached and shared. The fixtures hold a Runtime and set the assets folder before a test
 * body loads anything; the hostile-file tests use a temporary folder that they fill themselves. A
 * failure shows up as a null result plus error entries, which a LogCapture collects if it exists
 * before the call under test.
 */
#include "platform/content/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

// The strings handed to the visitor are the JSON member names, and they reappear in error texts
// such as "member 'wind'".
struct WeatherAsset {
  std::string label;
  float wind = 0;

  template <class V>
  void VisitFields(V& v) {
    v("label", label);
    v("wind", wind);
  }
};

struct TimetableAsset {
  int startHour = 0;
  // Read from a reference to another asset. It points at the cached object, is not owned here, and
  // stays null when that asset cannot be loaded.
  const WeatherAsset* weather = nullptr;

  template <class V>
  void VisitFields(V& v) {
    v("startHour", startHour);
    v("weather", weather);
  }
};

// Another type read from the same files, to check that types do not share cache entries.
struct LabelOnly {
  std::string label;

  template <class V>
  void VisitFields(V& v) {
    v("label", label);
  }
};

// Refers to its own type, so that two files can form a cycle.
struct LoopAsset {
  int id = 0;
  const LoopAsset* next = nullptr;

  template <class V>
  void VisitFields(V& v) {
    v("id", id);
    v("next", next);
  }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data sits beside this source file, so the source tree must still be in place when the
    // tests run.
    Paths::SetAssetsDir((std::filesystem::path(__FILE__).parent_path() / "data" / "assets").string());
  }
  // Built before SetUp and destroyed after each test. The tests depend on starting afresh: one
  // registers its own "Weather/Calm", and others expect the content of the file under that name.
  Runtime rt;
};

TEST_F(ResourcesTest, LoadsOnceAndHandsOutTheSamePointer) {
  WeatherAsset* calm = Resources::Load<WeatherAsset>("Weather/Calm");
  ASSERT_NE(calm, nullptr);
  EXPECT_EQ(calm->label, "calm");
  // 0.5 has an exact binary form, so an exact comparison with the parsed float is sound.
  EXPECT_EQ(calm->wind, 0.5f);
  calm->wind = 3;  // a change made during the run is what every user sees
  EXPECT_EQ(Resources::Load<WeatherAsset>("Weather/Calm"), calm);
  EXPECT_EQ(Resources::Load<WeatherAsset>("Weather/Calm")->wind, 3);
  EXPECT_EQ(Resources::NameOf(calm), "Weather/Calm");
}

TEST_F(ResourcesTest, TypesReadingTheSameFileAreSeparateAssets) {
  WeatherAsset* weather = Resources::Load<WeatherAsset>("Weather/Calm");
  LabelOnly* label = Resources::Load<LabelOnly>("Weather/Calm");
  ASSERT_NE(weather, nullptr);
  ASSERT_NE(label, nullptr);
  // The two pointer types are unrelated and cannot be compared directly, hence the casts.
  EXPECT_NE(static_cast<void*>(weather), static_cast<void*>(label));
  EXPECT_EQ(label->label, "calm");
}

TEST_F(ResourcesTest, AssetsPointingAtAssetsShareThem) {
  TimetableAsset* day = Resources::Load<TimetableAsset>("Timetables/Day");
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->startHour, 6);
  // The timetable is loaded first, so its reference is what brings Weather/Calm into the cache;
  // the direct Load afterwards must find that same object.
  EXPECT_EQ(day->weather, Resources::Load<WeatherAsset>("Weather/Calm"));
}

// A broken reference does not fail the asset that holds it: startHour is still read, and only the
// pointer is null.
TEST_F(ResourcesTest, AMissingReferencedAssetLeavesANullPointerAndAnError) {
  LogCapture log;
  TimetableAsset* stormy = Resources::Load<TimetableAsset>("Timetables/Stormy");
  ASSERT_NE(stormy, nullptr);
  EXPECT_EQ(stormy->startHour, 18);
  EXPECT_EQ(stormy->weather, nullptr);
  EXPECT_TRUE(log.Contains("Weather/Missing.json", LogLevel::Error));
}

// Loop/A refers to the asset with id 2, which refers back to Loop/A while that one is still being
// loaded.
TEST_F(ResourcesTest, AssetsThatPointAtEachOtherLoadWithoutEndlessRecursion) {
  LogCapture log;
  LoopAsset* a = Resources::Load<LoopAsset>("Loop/A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(a->next->id, 2);
  EXPECT_EQ(a->next->next, nullptr);  // the way back to A is cut, and said so
  EXPECT_TRUE(log.Contains("Loop/A.json", LogLevel::Error));
}

TEST_F(ResourcesTest, MissingOrBadFilesGiveNullAndAnErrorNamingTheFile) {
  struct Case {
    const char* name;
    const char* logged;
  };
  // Names are given without an extension and ".json" is added. Weather/notes therefore fails
  // although the folder has a notes.txt.
  for (const Case& c : {Case{"Weather/Nope", "Weather/Nope.json"}, Case{"Weather/Bad", "Weather/Bad.json"},
                        Case{"Weather/notes", "Weather/notes.json"}}) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<WeatherAsset>(c.name), nullptr) << c.name;
    EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error)) << c.name;
  }
  // The loop has already tried Bad once. The error is expected again under a new capture, so a
  // failed load must not be remembered silently.
  LogCapture log;
  Resources::Load<WeatherAsset>("Weather/Bad");
  EXPECT_TRUE(log.Contains("member 'label'", LogLevel::Error));
}

// Data assets written by someone else: each one is refused with the file's name and the
// reason, and never hangs, crashes or fills the memory.
struct HostileAsset {
  // Serves both as the test's name and as the key that picks the branch building the file. A name
  // without its own branch falls into the last else.
  const char* name;
  const char* logged;
};

class HostileAssetTest : public ::testing::TestWithParam<HostileAsset> {
 protected:
  void SetUp() override {
    // Asset names are resolved below "data", so "Weather/Hostile" means data/Weather/Hostile.json
    // in this folder.
    std::filesystem::create_directories(dir / "data" / "Weather");
    Paths::SetAssetsDir(dir.string());
  }
  Runtime rt;
  // Must stay above dir, which is initialised from it; members are initialised in declaration
  // order.
  test::TempFolder folder{"qs_assets_"};
  const std::filesystem::path dir = folder.path();
};

TEST_P(HostileAssetTest, IsRefusedWithTheFileNameAndTheReason) {
  const std::filesystem::path file = dir / "data" / "Weather" / "Hostile.json";
  const std::string name = GetParam().name;
  if (name == "Fifo") {
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that did not
    // look at the file type first would hang here.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  } else if (name == "LinkToDevZero") {
    std::filesystem::create_symlink("/dev/zero", file);
  } else if (name == "OverTheCap") {
    // resize_file needs an existing file, so an empty one is made first and then grown to one byte
    // past the cap.
    std::ofstream(file).close();
    std::filesystem::resize_file(file, AssetStore::kMaxFileBytes + 1);  // sparse
  } else if (name == "NumberNoDoubleHolds") {
    // 1e999 exceeds the largest double, about 1.8e308, so it fails as JSON. 1e39 parses, but
    // exceeds the largest float, about 3.4e38, so it fails at the member instead.
    std::ofstream(file) << R"({"label": "x", "wind": 1e999})";
  } else {
    std::ofstream(file) << R"({"label": "x", "wind": 1e39})";  // a double, but no float
  }
  LogCapture log;
  EXPECT_EQ(Resources::Load<WeatherAsset>("Weather/Hostile"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
  EXPECT_TRUE(log.Contains(GetParam().logged, LogLevel::Error)) << log.entries().back().message;
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileAssetTest,
    ::testing::Values(HostileAsset{"Fifo", "it is a FIFO, not a regular file"},
                      HostileAsset{"LinkToDevZero", "it is a device, not a regular file"},
                      HostileAsset{"OverTheCap", "it is larger than 16 MB"},
                      HostileAsset{"NumberNoDoubleHolds", "not valid JSON"},
                      HostileAsset{"NumberNoFloatHolds", "member 'wind': the number 1e+39 is out of range"}),
    [](const ::testing::TestParamInfo<HostileAsset>& info) { return std::string(info.param.name); });

TEST_F(ResourcesTest, NamesThatLeaveTheDataFolderAreRefused) {
  // Covers a climb at the start, a climb in the middle, an absolute path, an empty name and a
  // backslash separator.
  for (const char* name : {"../locales/en-US", "Weather/../../locales/en-US", "/etc/hostname", "", "Weather\\Calm"}) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<WeatherAsset>(name), nullptr) << name;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << name;
  }
}

// The order comes from the file names, not the labels: sorted by label, "gale" would stand before
// "night gale".
TEST_F(ResourcesTest, LoadAllTakesTheFoldersJsonFilesInFileNameOrder) {
  LogCapture log;
  std::vector<WeatherAsset*> all = Resources::LoadAll<WeatherAsset>("Weather");
  std::vector<std::string> labels;
  for (WeatherAsset* w : all) labels.push_back(w->label);
  // Bad.json fails (and is logged), notes.txt and Sub/ are not in the folder's JSON files.
  EXPECT_EQ(labels, (std::vector<std::string>{"calm", "night gale", "gale"}));
  EXPECT_TRUE(log.Contains("Weather/Bad.json", LogLevel::Error));
  EXPECT_EQ(all.front(), Resources::Load<WeatherAsset>("Weather/Calm"));
}

TEST_F(ResourcesTest, LoadAllOfAMissingFolderIsEmptyWithAnError) {
  LogCapture log;
  EXPECT_TRUE(Resources::LoadAll<WeatherAsset>("Nowhere").empty());
  EXPECT_TRUE(log.Contains("Nowhere", LogLevel::Error));
}

TEST_F(ResourcesTest, RegisteredAssetsAreFoundByNameAndReplacingOneKeepsTheOldAlive) {
  auto made = std::make_unique<WeatherAsset>();
  made->label = "made in code";
  // Ownership moves to Resources; the raw pointer that comes back is only for use.
  WeatherAsset* first = Resources::Register("Weather/Calm", std::move(made));
  EXPECT_EQ(Resources::Load<WeatherAsset>("Weather/Calm"), first);
  EXPECT_EQ(Resources::NameOf(first), "Weather/Calm");

  WeatherAsset* second = Resources::Register("Weather/Calm", std::make_unique<WeatherAsset>());
  EXPECT_EQ(Resources::Load<WeatherAsset>("Weather/Calm"), second);
  EXPECT_EQ(first->label, "made in code");  // still valid for whoever holds it
}

TEST_F(ResourcesTest, ClearForgetsEverything) {
  WeatherAsset* calm = Resources::Load<WeatherAsset>("Weather/Calm");
  ASSERT_NE(calm, nullptr);
  // Marks the cached object, so that reading "calm" later proves a fresh read. Comparing addresses
  // would not, since a new object may land at an old address.
  calm->label = "changed";
  Resources::Clear();
  EXPECT_EQ(Resources::NameOf(calm), "");
  WeatherAsset* again = Resources::Load<WeatherAsset>("Weather/Calm");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->label, "calm");
}

// std::filesystem's own operator/ would turn "/a/" and "/b" into "/b"; Join is expected to keep
// both parts.
TEST(PathsTest, JoinPutsExactlyOneSeparatorAndNeverLetsAnAbsolutePartReplaceTheFirst) {
  EXPECT_EQ(Paths::Join("/a", "b"), "/a/b");
  EXPECT_EQ(Paths::Join("/a/", "/b"), "/a/b");
  EXPECT_EQ(Paths::Join("/", "b"), "/b");
  EXPECT_EQ(Paths::Join("", "b"), "b");
  EXPECT_EQ(Paths::Join("a", ""), "a");
}

TEST(PathsTest, AssetsDirComesFromTheOverrideThenTheEnvironmentThenTheBuild) {
  const char* env = getenv("QUAYSIDE_ASSETS");
  // Copied into a string because the pointer from getenv may not survive the setenv and unsetenv
  // calls below.
  const std::optional<std::string> saved = env ? std::optional<std::string>(env) : std::nullopt;
  unsetenv("QUAYSIDE_ASSETS");
  {
    Runtime rt;
    EXPECT_EQ(Paths::AssetsDir(), QS_ASSETS_DIR);
    // Set while the runtime is already alive: the variable has to be looked up at the call, not
    // remembered from the start.
    setenv("QUAYSIDE_ASSETS", "/from/env", 1);
    EXPECT_EQ(Paths::AssetsDir(), "/from/env");
    Paths::SetAssetsDir("/from/test");
    EXPECT_EQ(Paths::AssetsDir(), "/from/test");
  }
  // The override was that runtime's: the next one, and code outside any, see the environment.
  EXPECT_EQ(Paths::AssetsDir(), "/from/env");
  {
    Runtime next;
    EXPECT_EQ(Paths::AssetsDir(), "/from/env");
  }
  // The environment belongs to the whole process, so it is put back for the tests that follow.
  if (saved) {
    setenv("QUAYSIDE_ASSETS", saved->c_str(), 1);
  } else {
    unsetenv("QUAYSIDE_ASSETS");
  }
}

}  // namespace
}  // namespace qs
