/*
 * Checks how the version and bundle number are read from version.json, where the file is looked
 * for, and what is used when it can't be read. The helper reads on first use and keeps the result
 * for the run, so a test sets the folder and the file first and asks for the instance afterwards.
 * Starting a new runtime is what makes the next read happen. The last three tests drop the test
 * folder and use the normal search.
 */
#include "data/game_version_helper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

class GameVersionTest : public ::testing::Test {
 protected:
  void SetUp() override { NewRun(); }
  void TearDown() override { rt.reset(); }
  // A fresh runtime (a new run of the program) that reads the version from this test's folder.
  void NewRun() {
    // The old runtime ends before the new one starts, so two never exist together. The folder is
    // set before anyone asks for the instance, because the first request already reads the file.
    rt.reset();
    rt.emplace();
    GameVersionHelper::SetFolderForTests(dir);
  }
  void WriteVersionFile(const std::string& text) {
    std::ofstream(fs::path(dir) / "version.json", std::ios::binary) << text;
  }

  test::TempFolder folder{"qs_version_"};
  const std::string dir = folder.str();
  std::optional<Runtime> rt;
};

// One text for version.json with the result it must give, and whether an error must be logged.
struct VersionCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file
  GameVersion expected;
  bool error;
};

// The version is required and must be a string, while a missing bundle just stays empty. Any other
// fault rejects the whole file: with the oversized "size" number, a member nobody reads, the good
// "1.4.2" is dropped too and both values become "0".
TEST_F(GameVersionTest, ReadsTheVersionFileOrFallsBackToZero) {
  const VersionCase cases[] = {
      {"complete", R"({"version":"1.4.2","bundle":"318"})", {"1.4.2", "318"}, false},
      {"other members", R"({"build":"x","bundle":"7","version":"2.0"})", {"2.0", "7"}, false},
      {"only the version", R"({"version":"1.4.2"})", {"1.4.2", ""}, false},
      {"no file", std::nullopt, {"0", "0"}, true},
      {"empty", "", {"0", "0"}, true},
      {"truncated", R"({"version":"1.4.2","bun)", {"0", "0"}, true},
      {"a number for the version", R"({"version":1.4,"bundle":"318"})", {"0", "0"}, true},
      {"not an object", R"(["1.4.2","318"])", {"0", "0"}, true},
      {"a number too large", R"({"version":"1.4.2","bundle":"318","size":1e999})", {"0", "0"}, true},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case's file is removed, or the case without a file would read it.
    fs::remove(fs::path(dir) / "version.json");
    if (c.file) WriteVersionFile(*c.file);
    NewRun();
    // The capture has to be in place before the instance is requested, since that request reads
    // the file and logs the error.
    LogCapture log;
    const GameVersion& read = GameVersionHelper::instance().loadedData;
    EXPECT_EQ(read.version, c.expected.version);
    EXPECT_EQ(read.bundle, c.expected.bundle);
    EXPECT_EQ(log.Contains("Cannot load game data!", LogLevel::Error), c.error);
  }
}

TEST_F(GameVersionTest, TheFileIsReadOnceOnFirstUse) {
  WriteVersionFile(R"({"version":"1.0","bundle":"1"})");
  GameVersionHelper& first = GameVersionHelper::instance();
  // The file changes after the first request, so reading "1.0" again shows that the kept data is
  // used. Only the new run below sees "9.9".
  WriteVersionFile(R"({"version":"9.9","bundle":"99"})");
  EXPECT_EQ(&GameVersionHelper::instance(), &first);
  EXPECT_EQ(GameVersionHelper::instance().loadedData, GameVersion("1.0", "1"));
  NewRun();
  EXPECT_EQ(GameVersionHelper::instance().loadedData, GameVersion("9.9", "99"));
}

TEST_F(GameVersionTest, TheBuildWritesAVersionFileThatReads) {
  // An empty folder name switches the test folder off, and the helper goes back to its normal
  // search.
  GameVersionHelper::SetFolderForTests("");
  LogCapture log;
  const GameVersion& read = GameVersionHelper::instance().loadedData;
  EXPECT_EQ(read.version, QS_VERSION);
  EXPECT_FALSE(read.bundle.empty());
  EXPECT_FALSE(log.Contains("Cannot load game data!"));
}

TEST_F(GameVersionTest, LooksBesideTheProgramThenInTheBuildFolder) {
  GameVersionHelper::SetFolderForTests("");
  const std::vector<std::string> folders = GameVersionHelper::SearchFolders();
  ASSERT_EQ(folders.size(), 2u);
  // On Linux this link leads to the running program, so the expected folder doesn't depend on the
  // directory the test was started from.
  EXPECT_EQ(fs::path(folders[0]), fs::read_symlink("/proc/self/exe").parent_path());
  EXPECT_EQ(fs::path(folders[1]), fs::path(QS_TEST_BUILD_DIR));
}

TEST_F(GameVersionTest, TheBuildFoldersFileIsTheOneRead) {
  // This test program sits in build/tests with no version file beside it: the build folder's
  // own file (its build number) is what it reads, whatever another build folder wrote.
  GameVersionHelper::SetFolderForTests("");
  // The expected value is parsed straight from the build folder's file, so the test holds for any
  // build number. An empty result would mean the file doesn't parse, and is caught before it is
  // used.
  const std::optional<GameVersion> written =
      GameVersionHelper::Parse(test::ReadFile((fs::path(QS_TEST_BUILD_DIR) / "version.json").string()));
  ASSERT_TRUE(written);
  EXPECT_EQ(GameVersionHelper::instance().loadedData, *written);
}

}  // namespace
}  // namespace qs
