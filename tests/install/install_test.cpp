// `cmake --install` of this build into a temporary DESTDIR: every piece lands where desktops and
// package managers look for it, nothing else does, and the installed program plays a whole shift
// from there with a fresh data folder, on its own assets and version file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "install/staged_install.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

const std::string kAppId = QS_APP_ID;
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    stage_ = std::make_unique<test::StagedInstall>(test::StagedInstall::FromBuild());
    ASSERT_TRUE(stage_->ok()) << stage_->log();
  }
  std::unique_ptr<test::StagedInstall> stage_;
};

// What the install must hold: the program, every asset the game loads, the version file, the
// desktop entry, its icons and the AppStream metadata.
std::vector<std::string> ExpectedFiles() {
  std::set<std::string> files{"bin/quayside", "share/quayside/version.json",
                              "share/applications/" + kAppId + ".desktop", "share/metainfo/" + kAppId + ".metainfo.xml",
                              "share/icons/hicolor/scalable/apps/" + kAppId + ".svg"};
  for (int size : kIconSizes) {
    const std::string edge = std::to_string(size);
    files.insert("share/icons/hicolor/" + edge + "x" + edge + "/apps/" + kAppId + ".png");
  }
  const fs::path assets = fs::path(QS_SOURCE_DIR) / "assets";
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() &&
        (ext == ".json" || ext == ".svg" || ext == ".wav" || ext == ".ogg" || ext == ".txt")) {
      files.insert("share/quayside/" + entry.path().lexically_relative(assets).string());
    }
  }
  return {files.begin(), files.end()};
}

TEST_F(InstalledGame, EveryPieceIsInItsPlaceAndNothingElseIsInstalled) {
  // Also keeps the backend, its node_modules, tests and notes out of every package.
  EXPECT_EQ(stage_->Files(), ExpectedFiles());
  EXPECT_EQ(access(stage_->Program().c_str(), X_OK), 0);
  EXPECT_EQ(test::ReadFile(stage_->Under("share/quayside/version.json")),
            test::ReadFile(std::string(QS_TEST_BUILD_DIR) + "/version.json"));
  for (int size : kIconSizes) {
    const std::string edge = std::to_string(size);
    EXPECT_EQ(test::PngSize(stage_->Under("share/icons/hicolor/" + edge + "x" + edge + "/apps/" + kAppId + ".png")),
              std::make_pair(size, size));
  }
}

TEST_F(InstalledGame, PlaysAHeadlessShiftFromAFreshDataFolder) {
  test::ProcessResult r = stage_->Play({"--headless", "--scene", "Game", "--autopilot", "--seed", "7", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json s = nlohmann::json::parse(test::LastLine(r.out), nullptr, false);
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["status"], "ok");
  EXPECT_EQ(s["errors"], 0) << r.err;
  EXPECT_EQ(s["gameManagerState"], "outgame");
  const auto& score = s["score"];
  EXPECT_GE(score["normalDrops"].get<int>() + score["goodDrops"].get<int>() + score["perfectDrops"].get<int>(), 10)
      << score.dump();
}

TEST_F(InstalledGame, ReadsTheVersionFileOfItsPackage) {
  std::ofstream(stage_->Under("share/quayside/version.json"))
      << R"({"version":")" << QS_VERSION << R"(","bundle":"8080"})";
  test::ProcessResult r = stage_->Play({"--version"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string("Quayside ") + QS_VERSION + " (build 8080)\n");
  EXPECT_EQ(r.err.find("Cannot load game data!"), std::string::npos) << r.err;
}

TEST_F(InstalledGame, LoadsTheInstalledAssetsNotTheSourceTrees) {
  // The program still carries the source tree's folder as its last resort: taking a data asset
  // out of the install must show in the run.
  fs::remove(stage_->Under("share/quayside/data/GameStatus.json"));
  test::ProcessResult r = stage_->Play({"--headless", "--scene", "Game", "--frames", "5"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("no GameStatus data asset under " + stage_->Under("share/quayside")), std::string::npos)
      << r.err;
}

// The first line holding `key=` (desktop entry) in a text, without the key.
std::string Value(const std::string& text, const std::string& key) {
  const size_t at = text.find("\n" + key + "=");
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() + 2;
  return text.substr(start, text.find('\n', start) - start);
}

TEST_F(InstalledGame, TheDesktopEntryLaunchesTheProgramWithItsIcon) {
  const std::string entry = test::ReadFile(stage_->Under("share/applications/" + kAppId + ".desktop"));
  EXPECT_EQ(Value(entry, "Exec"), "quayside");  // bin/ is on PATH; the program needs no argument
  EXPECT_EQ(Value(entry, "Icon"), kAppId);
  EXPECT_EQ(Value(entry, "Type"), "Application");
  const std::string meta = test::ReadFile(stage_->Under("share/metainfo/" + kAppId + ".metainfo.xml"));
  EXPECT_NE(meta.find("<id>" + kAppId + "</id>"), std::string::npos);
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"), std::string::npos);
  EXPECT_NE(meta.find("<release version=\"" + std::string(QS_VERSION) + "\""), std::string::npos) << meta;
}

// A validator of Debian's, run on an installed file when the machine has it.
struct Validator {
  const char* name;
  std::vector<std::string> argv;  // the file's path follows
  std::string file;               // under the prefix
};
void PrintTo(const Validator& v, std::ostream* os) { *os << v.name; }

class InstalledMetadata : public InstalledGame, public ::testing::WithParamInterface<Validator> {};

TEST_P(InstalledMetadata, PassesItsValidator) {
  const Validator& v = GetParam();
  if (!test::OnPath(v.argv.front())) GTEST_SKIP() << v.argv.front() << " is not installed";
  std::vector<std::string> argv = v.argv;
  argv.push_back(stage_->Under(v.file));
  test::RunOptions options;
  options.timeoutSeconds = 60;
  test::ProcessResult r = test::RunCommand(argv, options);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, InstalledMetadata,
    ::testing::Values(Validator{"DesktopEntry", {"desktop-file-validate"}, "share/applications/" + kAppId + ".desktop"},
                      Validator{"AppStream",
                                {"appstreamcli", "validate", "--no-net", "--pedantic"},
                                "share/metainfo/" + kAppId + ".metainfo.xml"}),
    [](const ::testing::TestParamInfo<Validator>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qs
