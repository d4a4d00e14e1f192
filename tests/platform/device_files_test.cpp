/*
 * Checks the file layer on a real file system: whole-file reads and writes through Files, staged
 * writes through OutputFile, the sweep of leftover temporaries, and the Preferences stored on top.
 * A normal write fills a temporary in the target's folder, flushes it and then gives it the
 * target's name, so the tests examine folder listings, inode numbers and modes as well as content.
 * The fixtures build on one temporary folder per test and add a victim file, planted links and
 * FIFOs, or artificially aged files. Refused operations must leave existing files alone and log
 * the path with the reason.
 */
#include "platform/device/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/device/preferences.h"
#include "platform/fsync_fault.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  std::string In(const std::string& name) const { return (fs::path(dir) / name).string(); }
  // Returns bare names, hidden ones included, so a leftover temporary shows up. The order is
  // unspecified, which is why the stale-temporaries test sorts before it compares.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // Must stay above dir, which is initialised from it.
  test::TempFolder folder{"qs_files_"};
  const std::string dir = folder.str();
};

using FilesTest = TempFolderTest;

TEST_F(FilesTest, WritesReplacesAndReadsWholeFilesLeavingNoTemporaryBehind) {
  const std::string path = In("profile.data");
  ASSERT_TRUE(Files::WriteAllText(path, "first"));
  ASSERT_TRUE(Files::WriteAllText(path, "{\"nickname\":\"été\"}\n"));
  EXPECT_EQ(Files::ReadAllText(path), "{\"nickname\":\"été\"}\n");
  // The explicit length keeps the zero byte; built from the literal alone, the string would end
  // after "a".
  const std::string binary("a\0b", 3);
  ASSERT_TRUE(Files::WriteAllText(path, binary));
  EXPECT_EQ(Files::ReadAllText(path), binary);
  EXPECT_EQ(Listing(), std::vector<std::string>{"profile.data"});
}

TEST_F(FilesTest, AReaderAlwaysSeesTheWholeOldOrTheWholeNewFile) {
  const std::string path = In("state.json");
  // The two texts differ in both letter and length, so a mixed, shortened or empty read matches
  // neither.
  const std::string a(200000, 'a');
  const std::string b(300000, 'b');
  ASSERT_TRUE(Files::WriteAllText(path, a));
  // Written by one thread and read by the other, hence atomic.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    // Starts with b because a is already in place; each of the 40 writes therefore changes the
    // content.
    for (int i = 0; i < 40; ++i) Files::WriteAllText(path, i % 2 == 0 ? b : a);
    done = true;
  });
  int torn = 0;
  int reads = 0;
  // Asks for at least ten reads, even if the writer finishes before the reader gets going.
  while (!done || reads < 10) {
    std::optional<std::string> text = Files::ReadAllText(path);
    ++reads;
    // A missing file counts as torn too: the name must not vanish between the old file and the new
    // one.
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

  // Missing parent folders are not created by a write; the check on "no" confirms that none was
  // left behind.
  EXPECT_FALSE(Files::WriteAllText(In("no/such/folder/file.txt"), "data"));
  EXPECT_FALSE(Files::Exists(In("no")));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// The new text is on the disk before it takes the old one's name: a write whose flush fails
// is a failed save that leaves the old file whole (a crash after a rename of unflushed data
// could leave an empty file where the profile was).
TEST_F(FilesTest, AFileIsFlushedBeforeItReplacesTheOldOne) {
  const std::string path = In("profile.data");
  ASSERT_TRUE(Files::WriteAllText(path, "old"));
  // Drops the flushes recorded so far, so that the list below holds only those of the next write.
  test::FsyncFault::Forget();
  ASSERT_TRUE(Files::WriteAllText(path, "new"));
  struct stat placed {};
  ASSERT_EQ(::stat(path.c_str(), &placed), 0);
  // A rename keeps the inode. Finding the target's inode in the list shows that the flushed file
  // is the very one that now carries the name.
  EXPECT_EQ(test::FsyncFault::Flushed(), std::vector<ino_t>{placed.st_ino});

  LogCapture log;
  // Makes the next flush fail with EIO, whose system text is the "Input/output error" expected in
  // the log.
  test::FsyncFault::FailNext(EIO);
  EXPECT_FALSE(Files::WriteAllText(path, "newer"));
  EXPECT_EQ(Files::ReadAllText(path), "new");
  EXPECT_EQ(Listing(), std::vector<std::string>{"profile.data"});
  EXPECT_TRUE(log.Contains("Cannot write " + path + ": Input/output error", LogLevel::Error));
}

// Both cases return nullopt. Only the log tells an absent file from one that could not be read, so
// a caller cannot learn the difference from the result.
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
  // The second removal finds nothing and reports false.
  EXPECT_FALSE(Files::Remove(to));
  // Starts after the removals, so the single error counted below belongs to the Rename, whose
  // source has already been moved away.
  LogCapture log;
  EXPECT_FALSE(Files::Rename(from, to));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// ---- Hostile targets and sources ---------------------------------------------------------

std::string Slurp(const std::string& path) {
  // Reads through the standard library, independently of the Files code under test. A file that
  // cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder holding a file someone else cares about and things planted beside it.
class PlantedFolderTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    std::ofstream(In("victim")) << "precious";
  }
  // An unknown kind plants nothing, so the strings in the parameter lists below must match these
  // exactly.
  void Plant(const std::string& kind, const std::string& name) {
    if (kind == "link") fs::create_symlink(In("victim"), In(name));
    // Nothing creates "nowhere", so this link has no target.
    if (kind == "dangling link") fs::create_symlink(In("nowhere"), In(name));
    if (kind == "link to /dev/zero") fs::create_symlink("/dev/zero", In(name));
    if (kind == "folder") fs::create_directory(In(name));
    if (kind == "fifo") {
      // A failed ASSERT leaves Plant only; the calling test goes on, marked as failed.
      ASSERT_EQ(mkfifo(In(name).c_str(), 0600), 0);
    }
  }
};

struct HostileTarget {
  const char* kind;
  const char* logged;
};

// WithParamInterface adds the parameter to an existing fixture. TestWithParam would bring in a
// second ::testing::Test base.
class WriteOverHostileTarget : public PlantedFolderTest, public ::testing::WithParamInterface<HostileTarget> {};

TEST_P(WriteOverHostileTarget, IsRefusedWithoutTouchingIt) {
  Plant(GetParam().kind, "target");
  const auto before = Listing();
  LogCapture log;
  EXPECT_FALSE(Files::WriteAllText(In("target"), "data"));
  // The staged way in must refuse as early as Create, before any data is written. With the call
  // above that makes the two errors counted next.
  EXPECT_FALSE(OutputFile::Create(In("target"), FileAccess::Shared).has_value());
  ASSERT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("Cannot write " + In("target") + ": " + GetParam().logged, LogLevel::Error));
  EXPECT_EQ(Listing(), before);
  EXPECT_EQ(Slurp(In("victim")), "precious");
}

INSTANTIATE_TEST_SUITE_P(Targets, WriteOverHostileTarget,
                         ::testing::Values(HostileTarget{"link", "it is a symbolic link, not a regular file"},
                                           HostileTarget{"dangling link", "it is a symbolic link, not a regular file"},
                                           HostileTarget{"folder", "it is a folder"},
                                           HostileTarget{"fifo", "it is a FIFO, not a regular file"}));

// Replacing by rename would swap the device node for a regular file if the process had the rights
// to do so. The check afterwards confirms that /dev/full is still a character device.
TEST_F(PlantedFolderTest, ADeviceIsNeverReplaced) {
  LogCapture log;
  EXPECT_FALSE(Files::WriteAllText("/dev/full", "data"));
  EXPECT_TRUE(log.Contains("Cannot write /dev/full: it is a device, not a regular file", LogLevel::Error));
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(PlantedFolderTest, TheTemporaryIsFreshAndPrivateAndLinksPlantedAtOldNamesAreNotFollowed) {
  // The names a writer could have guessed before: links to the victim.
  Plant("link", "shot.png.tmp");
  // This is the unfilled mkstemp pattern itself, planted as a literal name.
  Plant("link", ".shot.png.XXXXXX");
  std::optional<OutputFile> file = OutputFile::Create(In("shot.png"), FileAccess::Shared);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Write("picture"));
  // While written: one new entry, a regular owner-only file, and no target yet.
  std::vector<std::string> fresh;
  // Sets aside the three known entries; what remains must be the writer's temporary.
  for (const std::string& name : Listing()) {
    if (name != "victim" && name != "shot.png.tmp" && name != ".shot.png.XXXXXX") fresh.push_back(name);
  }
  ASSERT_EQ(fresh.size(), 1u);
  struct stat info {};
  // lstat examines the entry itself; stat would follow a link and hide that it was one.
  ASSERT_EQ(lstat(In(fresh[0]).c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(Files::Exists(In("shot.png")));

  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(Slurp(In("shot.png")), "picture");
  EXPECT_EQ(Slurp(In("victim")), "precious");
  EXPECT_FALSE(Files::Exists(In(fresh[0])));
  // In place, a shared output gets the user's usual mode; the player's own data stays private.
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_EQ(stat(In("shot.png").c_str(), &info), 0);
  // With a mask of 022, for example, this gives 0644.
  EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
  ASSERT_TRUE(Files::WriteAllText(In("profile.data"), "{}"));
  ASSERT_EQ(stat(In("profile.data").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlantedFolderTest, AFileReadWhileWrittenIsInPlaceAtOnceAndRemovedWhenItFails) {
  std::optional<OutputFile> file = OutputFile::Create(In("trace.jsonl"), FileAccess::Shared);
  // PlaceNow gives the output its final name before any content is written, so others can follow
  // it while it grows. The price is that the name may show an incomplete file until Commit.
  ASSERT_TRUE(file && file->PlaceNow());
  ASSERT_TRUE(file->Write("line 1\n"));
  EXPECT_EQ(Slurp(In("trace.jsonl")), "line 1\n");
  EXPECT_EQ(Listing().size(), 2u);  // the victim and the trace: no temporary beside it
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(Slurp(In("trace.jsonl")), "line 1\n");

  // Given up before it was complete: nothing is left.
  std::optional<OutputFile> abandoned = OutputFile::Create(In("trace.jsonl"), FileAccess::Shared);
  ASSERT_TRUE(abandoned && abandoned->PlaceNow());
  // Destroying an output that was never committed removes the file even though it already has its
  // final name. The finished trace that stood under this name before is gone as well.
  abandoned.reset();
  EXPECT_FALSE(Files::Exists(In("trace.jsonl")));
}

// A full disk, played by a file size limit in a child process: writes fail part way.
int WriteWithSizeLimit(const std::string& path, bool placeNow) {
  // By default this signal ends the process. Ignored, it lets the write past the limit fail with
  // EFBIG, whose text is "File too large".
  signal(SIGXFSZ, SIG_IGN);
  // Sets the soft and the hard limit to 4096 bytes. The limit lasts for the rest of the process,
  // so this function belongs in a child.
  rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::optional<OutputFile> file = OutputFile::Create(path, FileAccess::OwnerOnly);
  // Code 10 keeps a failed setup apart from the expected write failure, which gives 3.
  if (!file || (placeNow && !file->PlaceNow())) return 10;
  // 100000 bytes cannot fit below the limit. The function returns a code instead of exiting
  // itself, so file is destroyed, and cleans up, before the caller runs _exit.
  const bool ok = file->Write(std::string(100000, 'x')) && file->Commit();
  return ok ? 0 : 3;
}

TEST_F(FilesTest, AWriteThatRunsOutOfSpaceFailsAndKeepsTheOldFile) {
  // In this style the child starts the test binary again and runs this test up to the EXPECT_EXIT,
  // rather than carrying on from a bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(Files::WriteAllText(In("profile.data"), "old"));
  // The pattern is matched against what the child prints to stderr, so the logged error has to
  // arrive there.
  EXPECT_EXIT(_exit(WriteWithSizeLimit(In("profile.data"), false)), ::testing::ExitedWithCode(3),
              "Cannot write .*profile.data: File too large");
  EXPECT_EQ(Files::ReadAllText(In("profile.data")), "old");
  EXPECT_EXIT(_exit(WriteWithSizeLimit(In("trace.jsonl"), true)), ::testing::ExitedWithCode(3),
              "Cannot write .*trace.jsonl: File too large");
  EXPECT_FALSE(Files::Exists(In("trace.jsonl")));
  EXPECT_EQ(Listing(), std::vector<std::string>{"profile.data"});
}

struct HostileSource {
  const char* kind;
  const char* logged;
};

class ReadFromHostileSource : public PlantedFolderTest, public ::testing::WithParamInterface<HostileSource> {};

TEST_P(ReadFromHostileSource, IsRefusedAtOnceWithTheReason) {
  Plant(GetParam().kind, "source");
  LogCapture log;
  // The second argument is the largest size accepted, in bytes.
  EXPECT_EQ(Files::ReadAllText(In("source"), 1024), std::nullopt);
  ASSERT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Cannot read " + In("source") + ": " + GetParam().logged, LogLevel::Error));
}

// Reading follows links, unlike writing: the link to /dev/zero is refused as a device, not as a
// link.
INSTANTIATE_TEST_SUITE_P(Sources, ReadFromHostileSource,
                         ::testing::Values(HostileSource{"fifo", "it is a FIFO, not a regular file"},
                                           HostileSource{"link to /dev/zero", "it is a device, not a regular file"},
                                           HostileSource{"folder", "it is a folder"}));

// The cap is inclusive: with a cap of 1024, a file of 1024 bytes is read and one of 1025 is
// refused.
TEST_F(PlantedFolderTest, AFileUpToTheCapIsReadAndOnePastItIsRefused) {
  ASSERT_TRUE(Files::WriteAllText(In("at_cap"), std::string(1024, 'a')));
  EXPECT_EQ(Files::ReadAllText(In("at_cap"), 1024), std::string(1024, 'a'));
  ASSERT_TRUE(Files::WriteAllText(In("past_cap"), std::string(1025, 'a')));
  LogCapture log;
  EXPECT_EQ(Files::ReadAllText(In("past_cap"), 1024), std::nullopt);
  EXPECT_TRUE(log.Contains("Cannot read " + In("past_cap") + ": it is larger than 1 KB", LogLevel::Error));
  // A link to a regular file is read like the file.
  Plant("link", "link");
  EXPECT_EQ(Files::ReadAllText(In("link")), "precious");
}

// ---- Stale temporaries --------------------------------------------------------------------

class StaleTemporariesTest : public PlantedFolderTest {
 protected:
  // Pass old = false for a file that should look like a save made during this run.
  void Make(const std::string& name, bool old = true) {
    std::ofstream(In(name)) << "half a save";
    if (old) Age(name);
  }
  void Age(const std::string& name) {
    // lutimes sets the times of a link itself rather than of its target. Both the access and the
    // modification time move back an hour, well before this process started.
    const timeval anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(lutimes(In(name).c_str(), anHourAgo), 0);
  }
  int Clean() { return Files::RemoveStaleTemporaries(dir, {"profile.data", "preferences.json"}); }
};

// To be removed, an entry needs a leading dot, one of the listed names, a dot with six letters or
// digits, a regular file, an age from before this process, and no lock. The first two files meet
// all of this; the others miss at least one condition.
TEST_F(StaleTemporariesTest, OnlyOldUnheldTemporariesOfTheNamedFilesGo) {
  Make(".profile.data.Ab12Cd");
  Make(".preferences.json.9xYz0Q");
  Make("profile.data");                 // the file itself
  Make(".profile.data.tmp");            // not mkstemp's six letters
  Make(".profile.data.Ab12C");          // five
  Make(".notes.txt.Ab12Cd");            // not a file of ours
  Make("profile.data.Ab12Cd");          // no leading dot
  Make(".profile.data.NewOne", false);  // made after this process started: someone's save
  Make(".profile.data.Locked");         // a writer still holds it
  // flock belongs to the open file, not to the process. The sweep opens the file anew and so finds
  // it locked, even though both run in this process. The descriptor must stay open until Clean has
  // returned.
  const int held = open(In(".profile.data.Locked").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  Plant("link", ".profile.data.Linked");  // a link is never followed nor removed
  // The victim is aged as well, so a sweep that followed the link would find an old file there.
  Age("victim");
  Age(".profile.data.Linked");
  Plant("folder", ".profile.data.Folder");

  LogCapture log;
  EXPECT_EQ(Clean(), 2);
  close(held);
  EXPECT_TRUE(log.Contains("Removed " + In(".profile.data.Ab12Cd"), LogLevel::Info));
  std::vector<std::string> left = Listing();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".notes.txt.Ab12Cd", ".profile.data.Ab12C", ".profile.data.Folder",
                                            ".profile.data.Linked", ".profile.data.Locked", ".profile.data.NewOne",
                                            ".profile.data.tmp", "profile.data", "profile.data.Ab12Cd", "victim"}));
  EXPECT_EQ(Slurp(In("victim")), "precious");
  // A folder that does not exist is simply nothing to sweep.
  EXPECT_EQ(Files::RemoveStaleTemporaries(In("no such folder"), {"profile.data"}), 0);
}

class PreferencesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Keeps the tests away from the user's real preferences file.
    Device::SetPersistentDataPath(dir);
  }
  Runtime rt;
};

TEST_F(PreferencesTest, ValuesSurviveASaveAndAFreshRead) {
  EXPECT_FALSE(Preferences::HasKey("IMAGE_CNT"));
  EXPECT_EQ(Preferences::GetInt("IMAGE_CNT", 7), 7);
  Preferences::SetInt("IMAGE_CNT", 2);
  Preferences::SetInt("volume", -40);
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(Preferences::FilePath(), In("preferences.json"));
  // Pins the exact stored form: compact JSON without spaces or a final newline.
  EXPECT_EQ(Files::ReadAllText(In("preferences.json")), R"({"IMAGE_CNT":2,"volume":-40})");

  // Drops the values held in memory, so the checks below can only succeed through the file.
  Preferences::Reload();
  EXPECT_TRUE(Preferences::HasKey("IMAGE_CNT"));
  EXPECT_EQ(Preferences::GetInt("IMAGE_CNT"), 2);
  EXPECT_EQ(Preferences::GetInt("volume"), -40);
}

TEST_F(PreferencesTest, ABadFileIsLoggedAndReadAsEmptyThenReplacedOnSave) {
  // Not JSON at all, valid JSON that is not an object, an empty file, and an object cut short.
  // Each must log exactly one error.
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

// A string, a fraction and a number beyond the int maximum of 2147483647 are dropped one by one,
// each with its own warning, while "ok" in the same file is kept.
TEST_F(PreferencesTest, EntriesThatAreNotWholeNumbersAreSkippedWithAWarning) {
  ASSERT_TRUE(Files::WriteAllText(In("preferences.json"), R"({"ok":3,"text":"3","fraction":1.5,"huge":9999999999})"));
  LogCapture log;
  Preferences::Reload();
  EXPECT_EQ(Preferences::GetInt("ok"), 3);
  for (const char* key : {"text", "fraction", "huge"}) EXPECT_FALSE(Preferences::HasKey(key));
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

}  // namespace
}  // namespace qs
