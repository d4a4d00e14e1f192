/*
 * Lays the game out in a temporary root, either through cmake --install or by unpacking a .deb, so
 * that tests can list its files and run it from there. Both factories fill the same stage folder
 * and record the command's result, so callers should check ok() before relying on the contents.
 * The object owns the root and deletes it when destroyed. Player data goes beside the stage
 * folder, which keeps it out of Files().
 */
#include "install/staged_install.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace qs::test {

namespace fs = std::filesystem;

StagedInstall::StagedInstall() : root_(MakeTempDir("qs_stage_")) {}

StagedInstall::StagedInstall(StagedInstall&& other) noexcept
    : root_(std::move(other.root_)), plays_(other.plays_), ok_(other.ok_), log_(std::move(other.log_)) {
  // A moved-from string has an unspecified value; clearing it makes the old object's destructor
  // leave the folder to the new owner.
  other.root_.clear();
}

StagedInstall::~StagedInstall() {
  if (root_.empty()) return;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

StagedInstall StagedInstall::FromBuild() {
  StagedInstall stage;
  RunOptions options;
  // DESTDIR is put in front of the prefix, so the files land under the stage rather than in the
  // real system folders.
  options.extraEnv = {"DESTDIR=" + stage.Stage()};
  options.timeoutSeconds = 120;
  ProcessResult r = RunCommand({QS_CMAKE_COMMAND, "--install", QS_TEST_BUILD_DIR, "--prefix", kPrefix}, options);
  stage.ok_ = r.exitCode == 0;
  stage.log_ = r.out + r.err;
  return stage;
}

StagedInstall StagedInstall::FromPackage(const std::string& deb) {
  StagedInstall stage;
  RunOptions options;
  options.timeoutSeconds = 120;
  ProcessResult r = RunCommand({"dpkg-deb", "-x", deb, stage.Stage()}, options);
  stage.ok_ = r.exitCode == 0;
  stage.log_ = r.out + r.err;
  return stage;
}

std::string StagedInstall::Stage() const { return (fs::path(root_) / "stage").string(); }

std::string StagedInstall::Under(const std::string& relative) const {
  // relative_path drops the leading slash; joining an absolute prefix such as /usr would discard
  // the stage path.
  return (fs::path(Stage()) / fs::path(kPrefix).relative_path() / relative).string();
}

std::vector<std::string> StagedInstall::Files() const {
  std::vector<std::string> files;
  const fs::path prefix = fs::path(Stage()) / fs::path(kPrefix).relative_path();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(Stage(), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // A file outside the prefix shows with its "../" path, so a test can refuse it.
    files.push_back(it->path().lexically_relative(prefix).string());
  }
  // Directory iteration has no fixed order, and callers compare whole lists.
  std::sort(files.begin(), files.end());
  return files;
}

ProcessResult StagedInstall::Play(const std::vector<std::string>& args) {
  std::vector<std::string> all = args;
  // The counter gives each run a new folder: player_1, then player_2.
  const fs::path data = fs::path(root_) / ("player_" + std::to_string(++plays_));
  all.insert(all.end(), {"--data-dir", data.string()});
  RunOptions options;
  options.extraEnv = {"QUAYSIDE_ASSETS="};
  options.timeoutSeconds = 300;
  return RunProgram(Program(), all, options);
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry is skipped, as it would otherwise look in the current folder.
    if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace qs::test
