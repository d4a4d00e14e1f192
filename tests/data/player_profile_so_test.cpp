/*
 * Checks how the player profile is saved to and loaded from one line of JSON in the persistent
 * data folder. A first Load either lays the file over the object's values or applies the
 * first-start defaults, and later loads of the same object change nothing. A bad file is renamed,
 * not deleted, so the next save can write a new one. The tests also cover saves made off the frame
 * thread, which must take effect in the order of their calls.
 */
#include "data/player_profile_so.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// The exact text of a newly constructed profile. Saves are compared with it character by
// character, so a new, renamed or reordered field needs a change here as well.
const std::string kDefaultLine = R"({"nickname":"","dockname":"","country":"","highscore":0,"expertHighscore":0,)"
                                 R"("isGirl":false,"playOnline":false,"newAccount":true,"tutorialOn":true,)"
                                 R"("expertTutorialOn":true,"invertYAxisOn":true,"synced":true,"muteMusic":false})";

// Every saved field away from both its constructed and its first-start default.
PlayerProfileSO Changed() {
  PlayerProfileSO p;
  // The accent, quotes and backslash make the saved text depend on correct UTF-8 and JSON
  // escaping.
  p.nickname = "Zoë \"Hook\" \\ 42";
  p.dockname = "Quai 7";
  p.country = "ES";
  p.highscore = 512;
  p.expertHighscore = 1234;
  p.isGirl = true;
  p.playOnline = true;
  p.newAccount = false;
  p.tutorialOn = false;
  p.expertTutorialOn = false;
  p.invertYAxisOn = false;
  p.synced = false;
  p.muteMusic = true;
  return p;
}

// Comparing the file texts covers every saved field at once. State that isn't saved, such as
// isLoaded, has to be checked separately.
void ExpectSameSavedFields(const PlayerProfileSO& a, const PlayerProfileSO& b) {
  EXPECT_EQ(a.ToFileText(), b.ToFileText());
}

// The persistent data folder is a fresh temporary folder per test.
class ProfileFileTest : public ::testing::Test {
 protected:
  Runtime rt;
  void SetUp() override { Device::SetPersistentDataPath(dir); }

  std::string File() const { return (fs::path(dir) / "profile.data").string(); }
  // Binary mode keeps the bytes as given, which matters for the broken UTF-8 case and for the
  // exact comparisons.
  void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Files of the folder whose names start with "profile.data.corrupt-".
  std::vector<fs::path> Kept() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("profile.data.corrupt-", 0) == 0) {
        out.push_back(entry.path());
      }
    }
    // A directory is listed in no particular order, so the names are sorted to give the same
    // result on each run.
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The path is taken from the folder, so the folder has to be declared first.
  test::TempFolder folder{"qs_profile_"};
  const std::string dir = folder.str();
};

TEST_F(ProfileFileTest, PathIsTheProfileFileInThePersistentFolder) { EXPECT_EQ(PlayerProfileSO::path(), File()); }

TEST_F(ProfileFileTest, SavesExactlyOneLineInFieldOrderAndReadsItBack) {
  PlayerProfileSO fresh;
  ASSERT_TRUE(fresh.Save());
  EXPECT_EQ(Read(File()), kDefaultLine);

  const PlayerProfileSO saved = Changed();
  ASSERT_TRUE(saved.Save());
  EXPECT_EQ(Read(File()), R"({"nickname":"Zoë \"Hook\" \\ 42","dockname":"Quai 7","country":"ES",)"
                          R"("highscore":512,"expertHighscore":1234,"isGirl":true,"playOnline":true,)"
                          R"("newAccount":false,"tutorialOn":false,"expertTutorialOn":false,)"
                          R"("invertYAxisOn":false,"synced":false,"muteMusic":true})");
  EXPECT_EQ(Listing(), std::vector<std::string>{"profile.data"});  // no temporary left behind

  // A new object is needed here, because one that has already loaded would not read the file
  // again.
  PlayerProfileSO loaded;
  loaded.Load();
  EXPECT_TRUE(loaded.isLoaded());
  ExpectSameSavedFields(loaded, saved);
}

TEST_F(ProfileFileTest, FirstStartWarnsAndSetsTheFirstStartDefaultsKeepingTheRest) {
  // Starting from changed values shows which fields Load sets: those it resets differ from what
  // they held, and those it leaves alone still hold the changed value.
  PlayerProfileSO p = Changed();
  LogCapture log;
  p.Load();
  EXPECT_TRUE(log.Contains("Profile not found, setting default values.", LogLevel::Warning));
  // Applying defaults doesn't count as loading: isLoaded is true only when the values came from a
  // file.
  EXPECT_FALSE(p.isLoaded());
  EXPECT_EQ(p.nickname, "");
  EXPECT_EQ(p.dockname, "");
  EXPECT_EQ(p.country, "");
  EXPECT_EQ(p.highscore, 0);
  EXPECT_FALSE(p.isGirl);
  EXPECT_FALSE(p.playOnline);
  EXPECT_TRUE(p.newAccount);
  EXPECT_TRUE(p.tutorialOn);
  EXPECT_TRUE(p.invertYAxisOn);
  // Not part of the first-start set: what the run holds stays.
  EXPECT_EQ(p.expertHighscore, 1234);
  EXPECT_FALSE(p.expertTutorialOn);
  EXPECT_FALSE(p.synced);
  EXPECT_TRUE(p.muteMusic);
  EXPECT_FALSE(fs::exists(File()));  // the file comes with the first Save
}

// Load acts once per object, even when it found no file. Without that, the 300 points held only in
// memory would go back to 0 at the next scene change.
TEST_F(ProfileFileTest, WithoutAFileTheDefaultsApplyOnceAndLaterLoadsKeepWhatTheRunChanged) {
  PlayerProfileSO p;
  LogCapture log;
  p.Load();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  // The run changes the profile without saving it (a best score, a nickname typed in).
  p.nickname = "Ana";
  p.highscore = 300;
  p.tutorialOn = false;
  p.invertYAxisOn = false;
  const std::string changed = p.ToFileText();

  // Scene changes load again: nothing is wiped and the warning is not repeated.
  p.Load();
  p.Load();
  EXPECT_EQ(p.ToFileText(), changed);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_FALSE(fs::exists(File()));

  // Saved, then changed again: the file does not replace what memory holds either.
  ASSERT_TRUE(p.Save());
  p.highscore = 450;
  p.Load();
  EXPECT_EQ(p.highscore, 450);
  EXPECT_EQ(p.nickname, "Ana");
}

TEST_F(ProfileFileTest, AfterABadFileTheDefaultsApplyOnceToo) {
  WriteFile("profile of Ana");
  PlayerProfileSO p;
  p.Load();
  ASSERT_EQ(Kept().size(), 1u);
  p.nickname = "Ana";
  // The bad file was already moved away, so a Load that acted again would find no file and wipe
  // the nickname.
  p.Load();
  EXPECT_EQ(p.nickname, "Ana");
  EXPECT_EQ(Kept().size(), 1u);
}

// The file is laid over the current values: a member it lacks keeps what the object holds, and one
// the profile doesn't know is skipped. This lets files with fewer or more members still load.
TEST_F(ProfileFileTest, MissingMembersKeepTheirValuesAndTheFileIsReadOncePerRun) {
  WriteFile(R"({"nickname":"Ana","highscore":300,"somethingNew":[1,2]})");
  PlayerProfileSO p = Changed();
  p.Load();
  EXPECT_TRUE(p.isLoaded());
  EXPECT_EQ(p.nickname, "Ana");
  EXPECT_EQ(p.highscore, 300);
  PlayerProfileSO expected = Changed();
  expected.nickname = "Ana";
  expected.highscore = 300;
  ExpectSameSavedFields(p, expected);

  WriteFile(R"({"nickname":"Bea"})");
  p.Load();
  EXPECT_EQ(p.nickname, "Ana");
}

struct BadFile {
  const char* what;
  std::string text;
};

// A file is taken whole or not at all. In the case with "lots" as the highscore, the nickname
// before it is valid, yet it ends up empty and not "Ana". The number out of range, 123456789012,
// is above the 32-bit limit of 2147483647, and 1e999 spoils the file even though its member is
// unknown.
TEST_F(ProfileFileTest, ABadFileIsKeptAsideTheDefaultsApplyAndTheNextSaveWritesAFreshFile) {
  const std::string valid = Changed().ToFileText();
  const BadFile cases[] = {
      {"not JSON", "profile of Ana"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"empty", ""},
      {"a string where a number goes", R"({"nickname":"Ana","highscore":"lots"})"},
      {"a number where a boolean goes", R"({"tutorialOn":1})"},
      {"a fraction for a whole number", R"({"highscore":12.5})"},
      {"a number out of range", R"({"highscore":123456789012})"},
      {"a number too large for any type", R"({"nickname":"Ana","unknown":1e999})"},
      {"not an object", R"(["Ana","Docks"])"},
      {"bad UTF-8", "{\"nickname\":\"\xff\xfe\"}"},
  };
  // The name ends in eight digits, six digits and an optional further number, which leaves room
  // for a second file whose name would otherwise be the same.
  const std::regex keptName(R"(profile\.data\.corrupt-\d{8}-\d{6}(-\d+)?)");
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    // Files kept by the previous case are removed, so that exactly one can be expected below.
    for (const fs::path& old : Kept()) fs::remove(old);
    WriteFile(c.text);
    PlayerProfileSO p = Changed();
    LogCapture log;
    p.Load();

    EXPECT_FALSE(p.isLoaded());
    EXPECT_FALSE(fs::exists(File()));
    const std::vector<fs::path> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0].filename().string(), keptName)) << kept[0];
    // The kept file must hold the original bytes, so that its content can still be recovered by
    // hand.
    EXPECT_EQ(Read(kept[0]), c.text);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // The error names the kept file's full path, which tells the reader of the log where the old
    // profile went.
    EXPECT_TRUE(log.Contains(kept[0].string(), LogLevel::Error));

    // Only the first-start fields are reset. The expert highscore, expert tutorial, sync and mute
    // settings keep the changed values, just as when no file exists.
    PlayerProfileSO expected = Changed();
    expected.nickname = expected.dockname = expected.country = "";
    expected.highscore = 0;
    expected.isGirl = expected.playOnline = false;
    expected.newAccount = expected.tutorialOn = expected.invertYAxisOn = true;
    ExpectSameSavedFields(p, expected);

    ASSERT_TRUE(p.Save());
    EXPECT_EQ(Read(File()), expected.ToFileText());
    EXPECT_EQ(Read(kept[0]), c.text);
    fs::remove(File());
  }
}

// Each Load is made on a new object, since one object reads only once. The three loads follow each
// other closely, so the names must differ even when the files are kept at almost the same moment.
TEST_F(ProfileFileTest, BadFilesKeptOneAfterTheOtherNeverReplaceEachOther) {
  WriteFile("first broken profile");
  PlayerProfileSO().Load();
  WriteFile("second broken profile");
  PlayerProfileSO().Load();
  WriteFile("third broken profile");
  PlayerProfileSO().Load();
  std::vector<std::string> contents;
  for (const fs::path& kept : Kept()) contents.push_back(Read(kept));
  // The order of the kept names isn't part of the rule, so the contents are sorted before they are
  // compared.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents,
            (std::vector<std::string>{"first broken profile", "second broken profile", "third broken profile"}));
}

TEST_F(ProfileFileTest, AProfilePathThatCannotBeReadIsKeptAsideToo) {
  // A folder in place of the file exists but can't be read as one. It is moved aside with all it
  // contains, which frees the path for the save at the end.
  fs::create_directories(fs::path(File()) / "inside");
  PlayerProfileSO p = Changed();
  LogCapture log;
  p.Load();
  EXPECT_FALSE(p.isLoaded());
  EXPECT_EQ(p.nickname, "");
  ASSERT_EQ(Kept().size(), 1u);
  EXPECT_TRUE(fs::is_directory(Kept()[0] / "inside"));
  EXPECT_TRUE(p.Save());
}

// Each save holds the text of the moment it was called, and a later call wins whatever thread it
// runs on. The 40 queued scores must therefore not replace the 500 saved after them, even if some
// finish later.
TEST_F(ProfileFileTest, SavesOffTheFrameThreadLandInCallOrderAndNeverPutBackAnOlderText) {
  PlayerProfileSO p;
  std::vector<Task<bool>> saves;
  for (int score = 1; score <= 40; ++score) {
    p.highscore = score;
    saves.push_back(p.SaveAsync());
  }
  p.highscore = 500;
  ASSERT_TRUE(p.Save());  // a save on the frame thread while the others are under way
  for (const Task<bool>& save : saves) {
    // Wait gives false after ten seconds, so a stuck save fails the test instead of hanging it.
    // The file is read only once all saves are done, since one still running could change it
    // afterwards.
    ASSERT_TRUE(save.Wait(std::chrono::seconds(10)));
    EXPECT_TRUE(save.Result());
  }
  PlayerProfileSO read;
  ASSERT_TRUE(read.FromFileText(Read(File())));
  EXPECT_EQ(read.highscore, 500) << "an older text replaced a newer one";

  p.highscore = 501;
  Task<bool> last = p.SaveAsync();
  p.highscore = 999;  // changed after the call: the save holds the text of its call
  ASSERT_TRUE(last.Wait(std::chrono::seconds(10)));
  ASSERT_TRUE(read.FromFileText(Read(File())));
  EXPECT_EQ(read.highscore, 501);
}

TEST_F(ProfileFileTest, AFailedSaveIsLoggedAndLeavesWhatWasThere) {
  // A non-empty folder where the file goes: the final rename cannot replace it.
  fs::create_directories(fs::path(File()) / "inside");
  // Nothing is loaded first here, so the folder is not moved aside and the save really meets it.
  LogCapture log;
  EXPECT_FALSE(Changed().Save());
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("The profile was not saved", LogLevel::Error));
  EXPECT_TRUE(fs::is_directory(fs::path(File()) / "inside"));
  // The listing shows that a failed save also removes its temporary file, and that the folder in
  // the way keeps its name.
  EXPECT_EQ(Listing(), std::vector<std::string>{"profile.data"});
}

}  // namespace
}  // namespace qs
