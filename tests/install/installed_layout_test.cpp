// How a program laid out like an installed one (bin/quayside beside share/quayside/) finds its
// version file and its assets, on a hand-made layout: each case makes only the files it is about.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/process.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

class InstalledLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::MakeTempDir("qs_layout_");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(fs::path(root_) / "bin");
    program_ = (fs::path(root_) / "bin" / "quayside").string();
    fs::copy_file(QS_QUAYSIDE_BIN, program_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path DataDir() const { return fs::path(root_) / "share" / "quayside"; }
  static void WriteVersion(const fs::path& folder, const std::string& bundle) {
    fs::create_directories(folder);
    std::ofstream(folder / "version.json") << R"({"version":")" << QS_VERSION << R"(","bundle":")" << bundle << R"("})";
  }
  test::ProcessResult Run(const std::vector<std::string>& args) const {
    // No QUAYSIDE_ASSETS from the test's own environment: the layout alone decides.
    return test::RunProgram(program_, args, {"QUAYSIDE_ASSETS="});
  }
  std::string root_;
  std::string program_;
};

// Where version.json lies, and the build number the program then reports.
struct VersionCase {
  const char* name;
  bool inDataDir;      // share/quayside/version.json (bundle 5151)
  bool besideProgram;  // bin/version.json (bundle 6161)
  const char* reported;
  bool reportsMissingFile;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class InstalledVersionFile : public InstalledLayout, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(InstalledVersionFile, IsReadFromThePackageNeverTheBuildFolder) {
  const VersionCase& c = GetParam();
  fs::create_directories(DataDir());
  if (c.inDataDir) WriteVersion(DataDir(), "5151");
  if (c.besideProgram) WriteVersion(fs::path(root_) / "bin", "6161");
  test::ProcessResult r = Run({"--version"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("(build ") + c.reported + ")"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("Cannot load game data!") != std::string::npos, c.reportsMissingFile) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, InstalledVersionFile,
                         ::testing::Values(VersionCase{"InTheDataFolder", true, false, "5151", false},
                                           VersionCase{"BesideTheProgramWins", true, true, "6161", false},
                                           // The package lost its file: say so, rather than show the number of
                                           // whichever build folder the program was once built in.
                                           VersionCase{"MissingFromThePackage", false, false, "0", true}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(InstalledLayout, TheGameLoadsItsAssetsFromTheDataFolder) {
  // A data folder without the data assets: the scene names that folder, not the source tree.
  fs::create_directories(DataDir() / "data");
  WriteVersion(DataDir(), "5151");
  test::ProcessResult r = Run({"--headless", "--scene", "Game", "--frames", "5", "--data-dir", root_ + "/user"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("no GameStatus data asset under " + DataDir().string()), std::string::npos) << r.err;
}

TEST_F(InstalledLayout, QuaysideAssetsStillOverridesTheDataFolder) {
  fs::create_directories(DataDir() / "data");
  WriteVersion(DataDir(), "5151");
  test::ProcessResult r =
      test::RunProgram(program_, {"--headless", "--scene", "Game", "--frames", "5", "--data-dir", root_ + "/user"},
                       {std::string("QUAYSIDE_ASSETS=") + QS_SOURCE_DIR + "/assets"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(InstalledLayout, WithoutADataFolderTheSourceTreesAssetsAreUsed) {
  // A program that is not installed (a build-tree binary, a copy of one) plays from the
  // source tree it was built from.
  test::ProcessResult r = Run({"--headless", "--scene", "Game", "--frames", "5", "--data-dir", root_ + "/user"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
}  // namespace qs
