// The Debian package that `cpack` makes from this build: its control fields name what a fresh
// machine must install for the game to run, and its payload is exactly the install's and plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "install/staged_install.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// Builds a .deb with cpack in a temporary folder for each test and deletes the folder afterwards.
// One test compares the Depends field with the packages that own the program's shared libraries,
// going from readelf to library names and from dpkg to package names. The other unpacks the
// package, compares its file list with that of a direct install and plays a headless run from it.
// Both take the package from debs_, which SetUp fills.
class DebianPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTempDir("qs_deb_");
    test::RunOptions options;
    options.timeoutSeconds = 300;
    test::ProcessResult r = test::RunCommand(
        {QS_CPACK_COMMAND, "--config", std::string(QS_TEST_BUILD_DIR) + "/CPackConfig.cmake", "-G", "DEB", "-B", dir_},
        options);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().extension() == ".deb") debs_.push_back(entry.path().string());
    }
    // A fatal failure in SetUp skips the test body, so Field and the tests can use debs_.front()
    // without checking for an empty list.
    ASSERT_EQ(debs_.size(), 1u) << r.out;
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Field(const std::string& name) const {
    test::ProcessResult r = test::RunCommand({"dpkg-deb", "-f", debs_.front(), name});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
  }
  std::string dir_;
  std::vector<std::string> debs_;
};

// The shared libraries a program asks the loader for (its NEEDED entries).
std::vector<std::string> NeededLibraries(const std::string& program) {
  test::ProcessResult r = test::RunCommand({"readelf", "-d", program});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> names;
  std::stringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find("(NEEDED)");
    // Without "(NEEDED)" the search starts at the end of the line and finds no bracket, which
    // skips other entries that also use brackets, such as a run path. A line ending in
    // "[libc.so.6]" yields libc.so.6.
    const size_t from = line.find('[', open == std::string::npos ? line.size() : open);
    if (from != std::string::npos) names.push_back(line.substr(from + 1, line.find(']', from) - from - 1));
  }
  return names;
}

// The installed packages that hold a file of exactly this name (dpkg -S; several for multiarch).
std::set<std::string> PackagesHolding(const std::string& library) {
  // The exit code is not checked: a library that no package holds gives an empty set, which the
  // caller must handle.
  test::ProcessResult r = test::RunCommand({"dpkg", "-S", library});
  std::set<std::string> packages;
  std::stringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(": ");
    // dpkg -S matches its pattern anywhere in a path, so longer names that contain the library's
    // name are dropped here.
    if (colon == std::string::npos || fs::path(line.substr(colon + 2)).filename() != library) continue;
    std::stringstream names(line.substr(0, colon));
    // "libc6:amd64, libc6:i386: /lib/libc.so.6" is cut at the first colon followed by a space,
    // then split at the comma; removing the architectures leaves a single libc6.
    for (std::string name; std::getline(names, name, ',');) {
      name.erase(0, name.find_first_not_of(' '));
      packages.insert(name.substr(0, name.find(':')));
    }
  }
  return packages;
}

// The package names of a Depends field, without versions.
std::set<std::string> DependedOn(const std::string& depends) {
  std::set<std::string> names;
  std::stringstream items(depends);
  for (std::string item; std::getline(items, item, ',');) {
    item.erase(0, item.find_first_not_of(' '));
    // "libc6 (>= 2.34)" becomes libc6. Of alternatives such as "a | b", the first name is kept.
    names.insert(item.substr(0, item.find_first_of(" (")));
  }
  return names;
}

TEST_F(DebianPackage, DependsOnEveryLibraryOfTheProgramAndTheFont) {
  EXPECT_EQ(Field("Package"), "quayside");
  const std::string bundle = nlohmann::json::parse(test::ReadFile(std::string(QS_TEST_BUILD_DIR) + "/version.json"))
                                 .value("bundle", std::string());
  EXPECT_EQ(Field("Version"), std::string(QS_VERSION) + "-" + bundle);
  const std::string depends = Field("Depends");
  const std::set<std::string> named = DependedOn(depends);
  // fontconfig finds the font at run time, so no library of the program names it.
  EXPECT_EQ(named.count("fonts-dejavu-core"), 1u) << depends;
  const std::vector<std::string> libraries = NeededLibraries(QS_QUAYSIDE_BIN);
  // Guards against a readelf parse that finds nothing, with which the loop below would pass
  // without checking a library.
  EXPECT_GE(libraries.size(), 5u);
  for (const std::string& library : libraries) {
    const std::set<std::string> holders = PackagesHolding(library);
    // This must be fatal, because the message below dereferences holders.begin().
    ASSERT_FALSE(holders.empty()) << "no installed package holds " << library;
    EXPECT_TRUE(std::any_of(holders.begin(), holders.end(), [&](const std::string& p) { return named.count(p) > 0; }))
        << library << " (from " << *holders.begin() << ") is not in: " << depends;
  }
}

TEST_F(DebianPackage, ItsPayloadIsTheInstallAndPlays) {
  test::StagedInstall unpacked = test::StagedInstall::FromPackage(debs_.front());
  ASSERT_TRUE(unpacked.ok()) << unpacked.log();
  test::StagedInstall installed = test::StagedInstall::FromBuild();
  ASSERT_TRUE(installed.ok()) << installed.log();
  // Both lists are relative to the install prefix, so the different temporary roots do not matter.
  EXPECT_EQ(unpacked.Files(), installed.Files());
  EXPECT_LT(fs::file_size(unpacked.Program()), fs::file_size(installed.Program()))
      << "the packaged program is stripped";

  test::ProcessResult r =
      unpacked.Play({"--headless", "--scene", "Game", "--autopilot", "--seed", "3", "--seconds", "60", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With exceptions off, malformed output parses to a discarded value; the is_object check then
  // fails and prints the output.
  const nlohmann::json s = nlohmann::json::parse(test::LastLine(r.out), nullptr, false);
  ASSERT_TRUE(s.is_object()) << r.out;
  EXPECT_EQ(s["status"], "ok");
  EXPECT_EQ(s["errors"], 0) << r.err;
}

}  // namespace
}  // namespace qs
