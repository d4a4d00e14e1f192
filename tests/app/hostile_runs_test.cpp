// The program against a hostile command line and hostile files, end to end: every case ends
// with a clear message and the right exit status, and leaves no file it was not asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// Runs the whole program against bad arguments, planted files and forced write failures, and
// judges it from outside: by exit status, stderr, the JSON summary on stdout and what is left on
// disk. The fixture fills a temporary folder for each test and records a listing of it; where
// leftovers matter, the test takes a second listing after the run and compares the two. Exit
// status 2 means the command line was refused, 1 that the run itself failed, 0 that it ended well.
// A test whose run makes a data folder has to delete that folder before it compares listings.
void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every name under dir (recursively), with the size of regular files, to compare before and after.
std::set<std::string> Listing(const fs::path& dir) {
  // A set is sorted, so the unspecified order of directory iteration cannot make two equal folders
  // compare as different.
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string entry = fs::relative(e.path(), dir).string();
    // is_regular_file() follows links, so without the second test link.png would be listed with
    // the size of victim. Folders, links and the FIFO go in by name alone. A file rewritten with
    // the same number of bytes gives the same entry, so contents need a check of their own.
    if (e.is_regular_file() && !e.is_symlink()) entry += " " + std::to_string(e.file_size());
    out.insert(entry);
  }
  return out;
}

// A folder with the things a hostile user plants: a file worth protecting, a link to it, a
// folder, a FIFO, and an input script with a number no double holds.
class HostileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::MakeTempDir("qs_hostile_");
    // With an empty dir the paths below would become relative, and the files would be planted in
    // the working directory. A fatal failure here also keeps the test body from running.
    ASSERT_FALSE(dir.empty());
    WriteText(dir / "victim", "someone else's data\n");
    fs::create_symlink(dir / "victim", dir / "link.png");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    WriteText(dir / "overflow.json", "[1e999]");
    // Taken last, so that it holds everything planted above: "victim 20", "link.png", "folder",
    // "fifo" and "overflow.json 7". Whatever a derived test adds later is not in it.
    before = Listing(dir);
  }
  // remove_all deletes a symbolic link itself and not its target, so the links that tests make to
  // the real assets or to /dev/zero can be cleaned up this way.
  void TearDown() override { fs::remove_all(dir); }

  // "@name" in an argument stands for that name in the folder.
  std::vector<std::string> Resolve(std::vector<std::string> args) const {
    // args is a copy, so the shared test parameter stays as written. "@victim/shot.png" becomes
    // dir/victim/shot.png, while "/dev/full" and the empty argument pass through unchanged.
    for (std::string& a : args) {
      if (!a.empty() && a[0] == '@') a = (dir / a.substr(1)).string();
    }
    return args;
  }

  fs::path dir;
  std::set<std::string> before;
};

// One command line that must be refused. The name becomes the end of the test's name, so it must
// be unique in the list and made of letters and digits; the message need only be a part of stderr.
struct RefusedRun {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

// HostileFolder already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class RefusedCommandLine : public HostileFolder, public ::testing::WithParamInterface<RefusedRun> {};

TEST_P(RefusedCommandLine, ExitsWithTwoAndOneClearMessageBeforeAnythingIsWritten) {
  std::vector<std::string> args = Resolve(GetParam().args);
  // The common options go in front, so a case's own come after them. EmptyDataFolder relies on
  // this: its empty --data-dir follows the valid one given here.
  args.insert(args.begin(), {"--headless", "--summary", "--data-dir", (dir / "data").string()});
  test::RunOptions options;
  options.timeoutSeconds = 60;  // a FIFO that is opened for reading would hang here
  test::ProcessResult r = test::RunQuayside(args, options);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "a refused run prints no summary";
  // Nothing made, nothing replaced or followed: not even the data folder.
  EXPECT_EQ(Listing(dir), before);
  // The listing compares names and sizes only; this catches an overwrite that keeps the length at
  // 20 bytes.
  EXPECT_EQ(test::ReadFile((dir / "victim").string()), "someone else's data\n");
}

// The paths in /dev are absolute, so Resolve leaves them alone. Most other files are named with
// "@", since the folder is not known until SetUp has run. The lambda at the end names each test
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    ::testing::Values(
        RefusedRun{"TimetableOutOfRange", {"--scene", "Game", "--timetable", "99"}, "there is no timetable 99"},
        RefusedRun{"UnknownWeather", {"--scene", "Game", "--weather", "bogus"}, "no weather preset 'bogus'"},
        RefusedRun{"SecondsNaN", {"--seconds", "nan"}, "--seconds needs a finite number"},
        RefusedRun{"SecondsInfinite", {"--seconds", "inf"}, "--seconds needs a finite number"},
        RefusedRun{"ScreenshotAtFrameZero",
                   {"--screenshot", "@shot.png", "--at-frame", "0"},
                   "--at-frame counts frames from 1"},
        RefusedRun{"ScreenshotAfterTheLastFrame",
                   {"--frames", "3", "--screenshot", "@shot.png", "--at-frame", "10"},
                   "after the run's last frame"},
        RefusedRun{
            "EmptyDataFolder", {"--frames", "1", "--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        RefusedRun{"SceneThatDoesNotExist", {"--scene", "Harbour"}, "there is no scene 'Harbour'"},
        RefusedRun{"ScreenshotThroughALink", {"--screenshot", "@link.png", "--at-frame", "1"}, "symbolic link"},
        RefusedRun{"ScreenshotOverAFolder", {"--screenshot", "@folder", "--at-frame", "1"}, "it is a folder"},
        RefusedRun{"ScreenshotOverADevice", {"--screenshot", "/dev/full", "--at-frame", "1"}, "it is a device"},
        RefusedRun{"ScreenshotUnderAFile", {"--screenshot", "@victim/shot.png", "--at-frame", "1"}, "is not a folder"},
        RefusedRun{"TraceToADevice", {"--frames", "1", "--trace", "/dev/full"}, "it is a device"},
        RefusedRun{"TraceThroughALink", {"--frames", "1", "--trace", "@link.png"}, "symbolic link"},
        RefusedRun{"TraceIntoAMissingFolder", {"--frames", "1", "--trace", "@missing/t.jsonl"}, "does not exist"},
        RefusedRun{"InputScriptNumberOutOfRange",
                   {"--frames", "1", "--input-script", "@overflow.json"},
                   "overflow.json: not valid JSON"},
        RefusedRun{"InputScriptFromADevice", {"--frames", "1", "--input-script", "/dev/full"}, "it is a device"},
        RefusedRun{"InputScriptFromAFifo", {"--frames", "1", "--input-script", "@fifo"}, "it is a FIFO"},
        RefusedRun{"InputScriptMissing", {"--frames", "1", "--input-script", "@nothing.json"}, "nothing.json"}),
    [](const ::testing::TestParamInfo<RefusedRun>& info) { return std::string(info.param.name); });

// Parses the last line of stdout; if that is not JSON, parse throws and the test fails. The result
// is not const, so asking for an absent key yields null, and the comparison fails instead of being
// undefined.
nlohmann::json Summary(const test::ProcessResult& r) { return nlohmann::json::parse(test::LastLine(r.out)); }

using FailedRun = HostileFolder;

TEST_F(FailedRun, AScreenshotOnAFullDiskFailsTheRunAndLeavesNoFile) {
  test::RunOptions options;
  // The size limit plays the part of the full disk: a write that would take a file past 32768
  // bytes fails, with the system's text "File too large".
  options.fileSizeLimit = 32 * 1024;  // the picture is larger; the program's own output is not
  const fs::path shot = dir / "shot.png";
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--seed", "3", "--data-dir", (dir / "data").string(),
                         "--screenshot", shot.string(), "--at-frame", "30", "--summary"},
                        options);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Cannot write " + shot.string() + ": File too large"), std::string::npos) << r.err;
  // The failure must not be reported alongside a claim of success.
  EXPECT_EQ(r.err.find("Screenshot written"), std::string::npos) << r.err;
  EXPECT_EQ(Summary(r)["status"], "error");
  EXPECT_NE(Summary(r)["error"].get<std::string>().find("could not be written"), std::string::npos);
  EXPECT_FALSE(fs::exists(shot));
  fs::remove_all(dir / "data");  // the run's own data folder, asked for
  EXPECT_EQ(Listing(dir), before) << "no temporary left beside the screenshot";
}

TEST_F(FailedRun, ARecordingOnAFullDiskFailsTheRunAndIsRemoved) {
  test::RunOptions options;
  options.fileSizeLimit = 4096;  // a minute of recorded input is more than this
  const fs::path recording = dir / "shift.rec";
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "3", "--seconds", "60", "--data-dir",
                         (dir / "data").string(), "--record", recording.string(), "--summary"},
                        options);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(Summary(r)["status"], "error");
  // The whole text is compared here, path included, so a change of wording in the program has to
  // be made here too.
  EXPECT_EQ(Summary(r)["error"], "The recording " + recording.string() + " could not be written");
  EXPECT_FALSE(fs::exists(recording)) << "a truncated recording is not left as if it were whole";
  // The run's data folder is not in the listing from SetUp; it has to go before the comparison,
  // which then shows any other leftover.
  fs::remove_all(dir / "data");
  EXPECT_EQ(Listing(dir), before);
}

TEST_F(FailedRun, ATraceOnAFullDiskFailsTheRunAndIsRemoved) {
  test::RunOptions options;
  options.fileSizeLimit = 4096;  // a minute of play traces more than this
  const fs::path trace = dir / "t.jsonl";
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Game", "--autopilot", "--seed", "3", "--seconds", "60", "--data-dir",
                         (dir / "data").string(), "--trace", trace.string(), "--summary"},
                        options);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("Cannot write " + trace.string() + ": File too large"), std::string::npos) << r.err;
  EXPECT_EQ(Summary(r)["status"], "error");
  // The summary has to name the file as well, for a caller that reads only stdout.
  EXPECT_NE(Summary(r)["error"].get<std::string>().find("t.jsonl could not be written"), std::string::npos);
  EXPECT_FALSE(fs::exists(trace)) << "a truncated trace is not left as if it were whole";
  fs::remove_all(dir / "data");
  EXPECT_EQ(Listing(dir), before);
}

// Half a second at 60 frames a second is 30 frames, so frame 100 is never reached. With --frames
// the same mistake is refused at the start with status 2; here the limit is given in seconds and
// the run fails at its end with status 1.
TEST_F(FailedRun, AScreenshotWhoseFrameNeverComesFailsTheRun) {
  const fs::path shot = dir / "shot.png";
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Empty", "--seconds", "0.5", "--data-dir", (dir / "data").string(),
                         "--screenshot", shot.string(), "--at-frame", "100", "--summary"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(Summary(r)["status"], "error");
  EXPECT_NE(r.err.find("of frame 100 was not taken: the run ended at frame 30"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(FailedRun, AHeadlessRunWithoutALimitStopsAtTheSafetyLimitWithAnError) {
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Empty", "--data-dir", (dir / "data").string(), "--summary"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  nlohmann::json s = Summary(r);
  EXPECT_EQ(s["status"], "error");
  // 216000 frames at 60 a second are 3600 seconds, one hour of game time.
  EXPECT_EQ(s["frames"], 216000);
  EXPECT_NE(s["error"].get<std::string>().find("safety limit"), std::string::npos);
}

TEST_F(FailedRun, AnExplicitLimitBeyondTheSafetyLimitIsKept) {
  test::ProcessResult r = test::RunQuayside(
      {"--headless", "--scene", "Empty", "--seconds", "4000", "--data-dir", (dir / "data").string(), "--summary"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // 4000 seconds at 60 frames a second make 240000 frames, past the 216000 at which a run without
  // a limit is stopped.
  EXPECT_EQ(Summary(r)["frames"], 240000);
  EXPECT_EQ(Summary(r)["status"], "ok");
}

struct BrokenContent {
  const char* name;
  bool keepOtherAssets;  // false: QUAYSIDE_ASSETS names an empty folder
  // Text that the error in the summary must contain.
  const char* missing;
};

class GameWithoutItsData : public HostileFolder, public ::testing::WithParamInterface<BrokenContent> {};

TEST_P(GameWithoutItsData, StopsAtOnceWithAnErrorRatherThanIdling) {
  const fs::path assets = dir / "assets";
  // Made in both cases: without other assets, QUAYSIDE_ASSETS still names a folder that exists,
  // with only an empty data folder in it.
  fs::create_directories(assets / "data");
  if (GetParam().keepOtherAssets) {
    // The real assets, less GameStatus.json.
    const fs::path real = QS_ASSETS_DIR;
    for (const auto& e : fs::directory_iterator(real)) {
      // The data folder is not linked whole, as that would bring GameStatus.json back; its files
      // are linked one by one below.
      if (e.path().filename() != "data") fs::create_symlink(e.path(), assets / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(real / "data")) {
      if (e.path().filename() != "GameStatus.json") fs::create_symlink(e.path(), assets / "data" / e.path().filename());
    }
  }
  test::RunOptions options;
  options.extraEnv = {"QUAYSIDE_ASSETS=" + assets.string()};
  options.timeoutSeconds = 120;  // it used to idle for an hour of game time
  test::ProcessResult r = test::RunQuayside(
      {"--headless", "--scene", "Game", "--autopilot", "--data-dir", (dir / "data").string(), "--summary"}, options);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  nlohmann::json s = Summary(r);
  EXPECT_EQ(s["status"], "error");
  // The run has to stop before its first frame, not after a while of play.
  EXPECT_EQ(s["frames"], 0);
  EXPECT_NE(s["error"].get<std::string>().find(GetParam().missing), std::string::npos) << s.dump();
  EXPECT_NE(r.err.find("The scene Game cannot start: no GameStatus data asset"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, GameWithoutItsData,
                         ::testing::Values(BrokenContent{"AssetsFolderIsWrong", false, "no GameStatus data asset"},
                                           BrokenContent{"StatusAssetMissing", true, "no GameStatus data asset"}),
                         [](const ::testing::TestParamInfo<BrokenContent>& info) {
                           return std::string(info.param.name);
                         });

// Hostile files in the data folder: the run goes on with defaults, says what it refused, and
// neither hangs nor eats memory.
struct HostileProfile {
  // Also selects the file that the test builds: "Fifo" and "LinkToDevZero" are matched by text,
  // and any other name gets the oversized file. Renaming a case can therefore change what it
  // tests.
  const char* name;
  const char* reason;
};

class HostileDataFolder : public HostileFolder, public ::testing::WithParamInterface<HostileProfile> {};

TEST_P(HostileDataFolder, TheProfileIsRefusedAndTheGameRunsWithDefaults) {
  const fs::path data = dir / "data";
  // Made before the run, so that the hostile profile is already in place when the program starts.
  fs::create_directory(data);
  const fs::path profile = data / "profile.data";
  const std::string kind = GetParam().name;
  // Each kind threatens a plain read differently: opening a FIFO that has no writer blocks,
  // /dev/zero never comes to an end, and the last file is too big.
  if (kind == "Fifo") {
    ASSERT_EQ(mkfifo(profile.c_str(), 0600), 0);
  } else if (kind == "LinkToDevZero") {
    fs::create_symlink("/dev/zero", profile);
  } else {
    // resize_file needs an existing file, so an empty one is created and closed first.
    std::ofstream(profile).close();
    fs::resize_file(profile, (1u << 20) + 1);  // sparse: one byte past the cap costs no disk
  }
  test::RunOptions options;
  options.timeoutSeconds = 60;
  test::ProcessResult r = test::RunQuayside(
      {"--headless", "--scene", "Game", "--frames", "5", "--data-dir", data.string(), "--summary"}, options);
  EXPECT_FALSE(r.timedOut);
  // A bad profile does not stop the game, unlike a FIFO given as --input-script, which is refused
  // with status 2.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Cannot read " + profile.string() + ": " + GetParam().reason), std::string::npos) << r.err;
  EXPECT_EQ(Summary(r)["status"], "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDataFolder,
                         ::testing::Values(HostileProfile{"Fifo", "it is a FIFO, not a regular file"},
                                           HostileProfile{"LinkToDevZero", "it is a device, not a regular file"},
                                           HostileProfile{"OverTheCap", "it is larger than 1 MB"}),
                         [](const ::testing::TestParamInfo<HostileProfile>& info) {
                           return std::string(info.param.name);
                         });

// Five files are planted and two must go. The three that stay each differ from those in one way: a
// three-letter ending in place of six characters, another file's name, or no leading dot.
TEST_F(HostileFolder, AStartRemovesWhatAKilledSaveLeftAndNothingElse) {
  const fs::path data = dir / "data";
  fs::create_directory(data);
  for (const char* name : {".profile.data.Ab12Cd", ".preferences.json.x9Y8z7", ".profile.data.tmp", ".notes.txt.Ab12Cd",
                           "profile.data.Ab12Cd"}) {
    WriteText(data / name, "half a save");
    // From an earlier run: an hour ago.
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Has to come after the write, which sets the modification time to now. The two entries of the
    // array are the access time and the modification time.
    ASSERT_EQ(utimes((data / name).c_str(), old), 0);
  }
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Empty", "--frames", "1", "--data-dir", data.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(data / ".profile.data.Ab12Cd"));
  EXPECT_FALSE(fs::exists(data / ".preferences.json.x9Y8z7"));
  // Not of the pattern of our own temporaries: left alone.
  for (const char* name : {".profile.data.tmp", ".notes.txt.Ab12Cd", "profile.data.Ab12Cd"}) {
    EXPECT_TRUE(fs::exists(data / name)) << name;
  }
  // The removal must be reported on stderr with the full path, not done silently.
  EXPECT_NE(r.err.find("Removed " + (data / ".profile.data.Ab12Cd").string()), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qs
