#include "platform/device/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/device/preferences.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "qs_files_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string In(const std::string& name) const { return (fs::path(dir) / name).string(); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  std::string dir;
};

using FilesTest = TempFolderTest;

TEST_F(FilesTest, WritesReplacesAndReadsWholeFilesLeavingNoTemporaryBehind) {
  const std::string path = In("profile.data");
  ASSERT_TRUE(Files::WriteAllText(path, "first"));
  ASSERT_TRUE(Files::WriteAllText(path, "{\"nickname\":\"été\"}\n"));
  EXPECT_EQ(Files::ReadAllText(path), "{\"nickname\":\"été\"}\n");
  const std::string binary("a\0b", 3);
  ASSERT_TRUE(Files::WriteAllText(path, binary));
  EXPECT_EQ(Files::ReadAllText(path), binary);
  EXPECT_EQ(Listing(), std::vector<std::string>{"profile.data"});
}

TEST_F(FilesTest, AReaderAlwaysSeesTheWholeOldOrTheWholeNewFile) {
  const std::string path = In("state.json");
  const std::string a(200000, 'a');
  const std::string b(300000, 'b');
  ASSERT_TRUE(Files::WriteAllText(path, a));
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 40; ++i) Files::WriteAllText(path, i % 2 == 0 ? b : a);
    done = true;
  });
  int torn = 0;
  int reads = 0;
  while (!done || reads < 10) {
    std::optional<std::string> text = Files::ReadAllText(path);
    ++reads;
    if (!text || (*text != a && *text != b)) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(Listing(), std::vector<std::string>{"state.json"});
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldTargetAndCleansUp) {
  LogCapture log;
  // The target is a folder: the rename over it fails after the data went to the temporary.
  const std::string target = In("taken");
  ASSERT_TRUE(Files::CreateDirectories(target));
  EXPECT_FALSE(Files::WriteAllText(target, "data"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Listing(), std::vector<std::string>{"taken"});

  EXPECT_FALSE(Files::WriteAllText(In("no/such/folder/file.txt"), "data"));
  EXPECT_FALSE(Files::Exists(In("no")));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(FilesTest, ReadingAMissingFileIsQuietAndReadingAFolderIsAnError) {
  LogCapture log;
  EXPECT_EQ(Files::ReadAllText(In("missing")), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(Files::ReadAllText(dir), std::nullopt);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(FilesTest, ExistsRenameRemoveAndCreateDirectories) {
  const std::string from = In("a.txt");
  const std::string to = In("sub/deeper/b.txt");
  ASSERT_TRUE(Files::WriteAllText(from, "x"));
  EXPECT_TRUE(Files::Exists(from));
  ASSERT_TRUE(Files::CreateDirectories(In("sub/deeper")));
  EXPECT_TRUE(Files::CreateDirectories(In("sub/deeper")));  // already there is fine
  ASSERT_TRUE(Files::Rename(from, to));
  EXPECT_FALSE(Files::Exists(from));
  EXPECT_EQ(Files::ReadAllText(to), "x");
  EXPECT_TRUE(Files::Remove(to));
  EXPECT_FALSE(Files::Remove(to));
  LogCapture log;
  EXPECT_FALSE(Files::Rename(from, to));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

class PreferencesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Device::SetPersistentDataPath(dir);
    Preferences::Reload();
  }
  void TearDown() override {
    Device::SetPersistentDataPath("");
    Preferences::Reload();
    TempFolderTest::TearDown();
  }
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndAFreshRead) {
  EXPECT_FALSE(Preferences::HasKey("IMAGE_CNT"));
  EXPECT_EQ(Preferences::GetInt("IMAGE_CNT", 7), 7);
  Preferences::SetInt("IMAGE_CNT", 2);
  Preferences::SetInt("volume", -40);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(Preferences::FilePath(), In("preferences.json"));
  EXPECT_EQ(Files::ReadAllText(In("preferences.json")), R"({"IMAGE_CNT":2,"volume":-40})");

  Preferences::Reload();
  EXPECT_TRUE(Preferences::HasKey("IMAGE_CNT"));
  EXPECT_EQ(Preferences::GetInt("IMAGE_CNT"), 2);
  EXPECT_EQ(Preferences::GetInt("volume"), -40);
}

TEST_F(PreferencesTest, ABadFileIsLoggedAndReadAsEmptyThenReplacedOnSave) {
  for (const char* text : {"garbage", "[1,2]", "", "{\"a\":"}) {
    ASSERT_TRUE(Files::WriteAllText(In("preferences.json"), text));
    LogCapture log;
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("a")) << text;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
  }
  Preferences::SetInt("a", 1);
  ASSERT_TRUE(Preferences::Save());
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("a"), 1);
}

TEST_F(PreferencesTest, EntriesThatAreNotWholeNumbersAreSkippedWithAWarning) {
  ASSERT_TRUE(Files::WriteAllText(In("preferences.json"),
                                  R"({"ok":3,"text":"3","fraction":1.5,"huge":9999999999})"));
  LogCapture log;
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("ok"), 3);
  for (const char* key : {"text", "fraction", "huge"}) EXPECT_FALSE(Preferences::HasKey(key));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
}  // namespace qs
