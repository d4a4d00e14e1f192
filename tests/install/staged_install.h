// StagedInstall: the game installed into a fresh temporary folder, as a package manager would lay
// it out under /usr: by `cmake --install` of this build folder with DESTDIR, or unpacked from a
// built Debian package. Removed with the object.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace qs::test {

class StagedInstall {
 public:
  static constexpr const char* kPrefix = "/usr";

  // `cmake --install` of the build folder the tests belong to, prefix /usr, into a fresh DESTDIR.
  static StagedInstall FromBuild();
  // The payload of a .deb (dpkg-deb -x) in a fresh folder.
  static StagedInstall FromPackage(const std::string& deb);

  StagedInstall(StagedInstall&& other) noexcept;
  StagedInstall& operator=(StagedInstall&&) = delete;
  StagedInstall(const StagedInstall&) = delete;
  ~StagedInstall();

  // Whether the install ran; the installer's output otherwise.
  bool ok() const { return ok_; }
  const std::string& log() const { return log_; }

  // The staging folder (the DESTDIR), and a path under the prefix inside it ("bin/quayside").
  std::string Stage() const;
  std::string Under(const std::string& relative) const;
  std::string Program() const { return Under("bin/quayside"); }
  // Every regular file installed, relative to the prefix ("share/quayside/version.json"), sorted.
  std::vector<std::string> Files() const;

  // Runs the installed program with a fresh data folder (beside the stage, never inside it),
  // without QUAYSIDE_ASSETS.
  ProcessResult Play(const std::vector<std::string>& args);

 private:
  StagedInstall();
  std::string root_;  // holds the stage and the data folders of the plays
  int plays_ = 0;
  bool ok_ = false;
  std::string log_;
};

// Whether a program of this name is on PATH (optional validators).
bool OnPath(const std::string& name);

}  // namespace qs::test
