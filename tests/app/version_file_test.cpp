// The build number the program reports comes from the version file of its own build: the one
// beside the program (a packaged copy), else the one in the build folder it was built in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/process.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

std::string BuildFoldersBundle() {
  const std::string text = test::ReadFile((fs::path(QS_TEST_BUILD_DIR) / "version.json").string());
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  return j.is_object() && j.contains("bundle") && j["bundle"].is_string() ? j["bundle"].get<std::string>() : "";
}

class CopiedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("qs_version_");
    ASSERT_FALSE(dir_.empty());
    program_ = (fs::path(dir_) / "quayside").string();
    fs::copy_file(QS_QUAYSIDE_BIN, program_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir_;
  std::string program_;
};

TEST(VersionFile, TheBuiltProgramReportsItsBuildFoldersNumber) {
  const std::string bundle = BuildFoldersBundle();
  ASSERT_FALSE(bundle.empty()) << "no readable version.json in " << QS_TEST_BUILD_DIR;
  test::ProcessResult r = test::RunQuayside({"--version"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string("Quayside ") + QS_VERSION + " (build " + bundle + ")\n");
  EXPECT_EQ(r.err.find("Cannot load game data!"), std::string::npos) << r.err;
}

TEST_F(CopiedProgram, AVersionFileBesideTheProgramWins) {
  std::ofstream(fs::path(dir_) / "version.json") << R"({"version":")" << QS_VERSION << R"(","bundle":"4242"})";
  test::ProcessResult r = test::RunProgram(program_, {"--version"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("(build 4242)"), std::string::npos) << r.out;
}

TEST_F(CopiedProgram, WithoutOneBesideItTheBuildFoldersFileIsRead) {
  test::ProcessResult r = test::RunProgram(program_, {"--version"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("(build " + BuildFoldersBundle() + ")"), std::string::npos) << r.out;
}

TEST_F(CopiedProgram, AnUnreadableFileBesideItIsReportedNotSkipped) {
  // A packaged program with a broken version file says so rather than quietly showing the
  // number of whatever build folder it was made in.
  std::ofstream(fs::path(dir_) / "version.json") << R"({"version":"0.1.)";
  test::ProcessResult r = test::RunProgram(program_, {"--version"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("(build 0)"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("Cannot load game data!"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qs
