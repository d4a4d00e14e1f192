// Recorded runs end to end, through the program: a shift recorded with --record verifies with
// --verify to the score the live run printed (ten autopilot shifts, a shift played from a
// script with the player's own profile and keys); a recording is also an input script; files
// that are edited, cut short, of another version or longer than an hour are refused with exit
// 2; verifying touches none of the player's files. And the actuator recording of a run replays
// with --replay.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/game_version_helper.h"
#include "input/shift_recording.h"
#include "support/process.h"

namespace qs {
namespace {

using Json = nlohmann::json;

struct Recorded {
  test::ProcessResult live;
  Json summary;
  std::string file;
};

class ShiftVerifyTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::MakeTempDir("qs_verify_"); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A headless shift recorded to dir/<name>.json, with its printed summary.
  Recorded Record(const std::string& name, std::vector<std::string> args) {
    Recorded r;
    r.file = dir + "/" + name + ".json";
    args.insert(args.end(), {"--headless", "--scene", "Game", "--summary", "--record", r.file});
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) {
      args.insert(args.end(), {"--data-dir", dir + "/data-" + name});
    }
    r.live = test::RunQuayside(args, test::RunOptions{{}, 0, 300});
    EXPECT_EQ(r.live.exitCode, 0) << r.live.err;
    if (r.live.exitCode == 0) r.summary = Json::parse(test::LastLine(r.live.out));
    return r;
  }
  // --verify, with the player's data folder and the temporary folder pointed at empty folders
  // of the test's, so that anything written to either shows.
  test::ProcessResult Verify(const std::string& file) {
    std::filesystem::create_directories(dir + "/xdg");
    std::filesystem::create_directories(dir + "/tmp");
    test::ProcessResult v = test::RunQuayside(
        {"--verify", file}, test::RunOptions{{"XDG_DATA_HOME=" + dir + "/xdg", "TMPDIR=" + dir + "/tmp"}, 0, 300});
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/xdg")) << "the player's data folder was written";
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/tmp")) << "the run's own folder was left behind";
    return v;
  }
  static Json Line(const test::ProcessResult& r) { return Json::parse(test::LastLine(r.out)); }
  void ExpectVerifiesToItsScore(const Recorded& r) {
    const test::ProcessResult v = Verify(r.file);
    ASSERT_EQ(v.exitCode, 0) << v.out << v.err;
    const Json line = Line(v);
    EXPECT_EQ(line["consistent"], true) << line.dump();
    EXPECT_EQ(line["scoreMatches"], true);
    EXPECT_EQ(line["score"], r.summary["score"]) << "the score the live run printed";
    EXPECT_EQ(line["frames"], r.summary["frames"]);
    EXPECT_EQ(line["gameTime"], r.summary["gameTime"]);
  }
  void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  std::string dir;
};

class AutopilotShiftTest : public ShiftVerifyTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotShiftTest, VerifiesToTheScoreTheLiveRunShowed) {
  const int seed = GetParam();
  std::vector<std::string> args{"--autopilot", "--seed", std::to_string(seed)};
  if (seed % 2 == 0) args.insert(args.end(), {"--goal", "unloading"});
  if (seed == 9) args.insert(args.end(), {"--expert", "--seconds", "200", "--weather", "overcast", "--timetable", "3"});
  const Recorded r = Record("shift", args);
  ASSERT_EQ(r.live.exitCode, 0);
  EXPECT_GT(r.summary["score"]["total"].get<int>(), 0) << "a shift that scored";
  ExpectVerifiesToItsScore(r);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutopilotShiftTest, ::testing::Range(1, 11));

TEST_F(ShiftVerifyTest, APlayersOwnProfileAndKeysTravelWithTheRecording) {
  // Not inverted, no tutorial: the keys lower with "down". The left arrow is taken from the
  // crane for J, so the arrow the script holds moves nothing; played with the default keys
  // it would.
  const std::string data = dir + "/player";
  std::filesystem::create_directories(data);
  WriteFile(data + "/profile.data", R"({"nickname":"Ana","invertYAxisOn":false,"tutorialOn":false})");
  WriteFile(data + "/bindings.json",
            R"({"crane":[{"action":0,"inputKey":{"type":1,"keyCode":106},"altKey":{"type":1,"keyCode":97}}]})");
  WriteFile(dir + "/play.json", R"([
    {"frame": 700, "key": "left", "down": true},
    {"frame": 760, "key": "left", "down": false},
    {"frame": 800, "key": "down", "down": true},
    {"frame": 1000, "key": "down", "down": false},
    {"frame": 1300, "key": "j", "down": true},
    {"frame": 1330, "key": "j", "down": false},
    {"frame": 1400, "key": "up", "down": true},
    {"frame": 1500, "key": "up", "down": false}
  ])");
  const Recorded r =
      Record("played", {"--seed", "5", "--seconds", "40", "--data-dir", data, "--input-script", dir + "/play.json"});
  ASSERT_EQ(r.live.exitCode, 0);
  const Json recording = Json::parse(test::ReadFile(r.file));
  EXPECT_EQ(recording["profile"]["invertYAxisOn"], false);
  EXPECT_FALSE(recording["profile"].contains("nickname")) << "who the player is stays out";
  EXPECT_EQ(recording["bindings"]["crane"][0]["inputKey"]["keyCode"], 106);
  EXPECT_NE(r.summary["score"], Json::parse(R"({"normalDrops":0,"goodDrops":0,"perfectDrops":0,"hits":0,"total":0})"))
      << "the script did something";
  ExpectVerifiesToItsScore(r);
}

TEST_F(ShiftVerifyTest, ARecordingIsAlsoAnInputScript) {
  const Recorded r = Record("shift", {"--autopilot", "--seed", "7"});
  ASSERT_EQ(r.live.exitCode, 0);
  // The same seed and no autopilot: the recorded axes drive the spreader.
  test::ProcessResult again = test::RunQuayside({"--headless", "--scene", "Game", "--seed", "7", "--summary",
                                                 "--data-dir", dir + "/again", "--input-script", r.file},
                                                test::RunOptions{{}, 0, 300});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Line(again)["score"], r.summary["score"]);
}

struct BadFile {
  const char* name;
  std::string (*make)(const std::string& recording);
  const char* reason;
};

void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

class RefusedFileTest : public ShiftVerifyTest, public ::testing::WithParamInterface<BadFile> {};

// A short recording written by the program, changed the way the case says.
TEST_P(RefusedFileTest, IsRefusedWithExit2AndTheReason) {
  const Recorded r = Record("short", {"--autopilot", "--seed", "3", "--frames", "120"});
  ASSERT_EQ(r.live.exitCode, 0);
  const std::string bad = dir + "/bad.json";
  WriteFile(bad, GetParam().make(test::ReadFile(r.file)));
  const test::ProcessResult v = Verify(bad);
  EXPECT_EQ(v.exitCode, 2) << v.out;
  EXPECT_NE(v.err.find(GetParam().reason), std::string::npos) << v.err;
  const Json line = Line(v);
  EXPECT_EQ(line["consistent"], false);
  EXPECT_NE(line["refused"].get<std::string>().find(GetParam().reason), std::string::npos);
}

InputMapper::ShiftRecording Reread(const std::string& text) {
  std::string why;
  std::optional<InputMapper::ShiftRecording> r = InputMapper::ShiftRecording::Parse(text, &why);
  EXPECT_TRUE(r) << why;
  return r ? *r : InputMapper::ShiftRecording{};
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        BadFile{"ScoreRaised",
                [](const std::string& t) {
                  std::string out = t;
                  const size_t at = out.find("\"total\":");
                  return out.replace(at, 8, "\"total\":9");
                },
                "changed after it was written"},
        BadFile{"CutShort", [](const std::string& t) { return t.substr(0, t.size() * 2 / 3); }, "cut short"},
        BadFile{"AnotherBuild",
                [](const std::string& t) {
                  InputMapper::ShiftRecording r = Reread(t);
                  r.bundle += "1";
                  return r.ToFileText();
                },
                "was made by version"},
        BadFile{"LongerThanAnHour",
                [](const std::string& t) {
                  InputMapper::ShiftRecording r = Reread(t);
                  r.gameTime = 3700;
                  return r.ToFileText();
                },
                "more than the hour"},
        BadFile{"NotARecording", [](const std::string&) { return std::string("[]"); }, "not a shift recording"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShiftVerifyTest, ReadsOnlyRegularFiles) {
  const std::string fifo = dir + "/fifo.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, dir + "/missing.json", dir}) {
    const test::ProcessResult v = test::RunQuayside({"--verify", path}, test::RunOptions{{}, 0, 30});
    EXPECT_EQ(v.exitCode, 2) << path;
    EXPECT_NE(v.err.find("refused"), std::string::npos) << v.err;
  }
}

TEST_F(ShiftVerifyTest, RecordedActuatorsReplayInAnotherRun) {
  // Pausing twice and choosing; the run writes its actuators when the scene ends. Escape would
  // also close the game scene, so the player has put the pause on P.
  const std::string data = dir + "/data";
  std::filesystem::create_directories(data);
  WriteFile(data + "/bindings.json", R"({"menus":[{"actuator":15,"inputKey":{"type":1,"keyCode":112}}]})");
  WriteFile(dir + "/keys.json", R"([
    {"frame": 30, "key": "p", "down": true}, {"frame": 32, "key": "p", "down": false},
    {"frame": 60, "key": "return", "down": true}, {"frame": 61, "key": "return", "down": false},
    {"frame": 90, "key": "p", "down": true}, {"frame": 91, "key": "p", "down": false}
  ])");
  test::ProcessResult live =
      test::RunQuayside({"--headless", "--scene", "Game", "--frames", "120", "--data-dir", data, "--record-actuators",
                         "--input-script", dir + "/keys.json", "--trace", dir + "/live.jsonl"},
                        test::RunOptions{{}, 0, 60});
  ASSERT_EQ(live.exitCode, 0) << live.err;
  std::string recording;
  for (const auto& e : std::filesystem::directory_iterator(data)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("P0Input_", 0) == 0) recording = name;
  }
  ASSERT_FALSE(recording.empty()) << live.err;
  EXPECT_NE(live.err.find("Input saved to: " + data + "/" + recording), std::string::npos);

  auto pauses = [](const std::string& trace) {
    std::vector<int> frames;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
      const Json j = Json::parse(line);
      if (j.value("event", "") == "GameEvent_SetPause") frames.push_back(j["frame"].get<int>());
    }
    return frames;
  };
  const std::vector<int> livePauses = pauses(test::ReadFile(dir + "/live.jsonl"));
  ASSERT_FALSE(livePauses.empty());

  test::ProcessResult replay = test::RunQuayside({"--headless", "--scene", "Game", "--frames", "300", "--data-dir",
                                                  data, "--replay", recording, "--trace", dir + "/replay.jsonl"},
                                                 test::RunOptions{{}, 0, 60});
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  const std::string replayTrace = test::ReadFile(dir + "/replay.jsonl");
  EXPECT_NE(replayTrace.find("GameEvent_StartReplay"), std::string::npos);
  const std::vector<int> replayPauses = pauses(replayTrace);
  ASSERT_EQ(replayPauses.size(), livePauses.size());
  // Two seconds of game time later, frame for frame.
  for (size_t i = 1; i < livePauses.size(); ++i) {
    EXPECT_EQ(replayPauses[i] - replayPauses[0], livePauses[i] - livePauses[0]);
  }

  const test::ProcessResult missing =
      test::RunQuayside({"--headless", "--frames", "1", "--data-dir", data, "--replay", "P0Input_none.json"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--replay P0Input_none.json: there is no such file"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace qs
