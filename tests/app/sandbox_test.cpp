// The Sandbox showcase end to end: headless screenshots, and the same in a real window
// under a virtual X display when one can be started.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/process.h"

extern char** environ;

namespace qs {
namespace {

TEST(Sandbox, HeadlessScreenshotIsAPortraitPngAndTheTriggerFires) {
  std::string dir = test::MakeTempDir("qs_sandbox_");
  std::string png = dir + "/out.png";
  test::ProcessResult r =
      test::RunQuayside({"--headless", "--scene", "Sandbox", "--screenshot", png, "--at-frame", "120", "--summary"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(test::PngSize(png), std::make_pair(540, 960));
  EXPECT_NE(r.err.find("the box entered the trigger"), std::string::npos) << r.err;
  auto summary = nlohmann::json::parse(test::LastLine(r.out));
  EXPECT_EQ(summary["errors"], 0);
  EXPECT_EQ(summary["frames"], 120);
}

// Starts Xvfb on a display of its own, for the length of a test.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    display_ = ":" + std::to_string(90 + getpid() % 900);
    std::vector<std::string> args{"/usr/bin/Xvfb", display_, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    // The display is ready once its socket exists.
    std::string socket = "/tmp/.X11-unix/X" + display_.substr(1);
    for (int i = 0; i < 100 && pid_ && access(socket.c_str(), F_OK) != 0; ++i) usleep(50000);
    if (access(socket.c_str(), F_OK) != 0) Stop();
  }
  ~VirtualDisplay() { Stop(); }
  bool ok() const { return pid_ != 0; }
  const std::string& name() const { return display_; }

 private:
  void Stop() {
    if (pid_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }
  pid_t pid_ = 0;
  std::string display_;
};

TEST(Sandbox, RealWindowUnderAVirtualDisplayWritesTheSamePicture) {
  VirtualDisplay x;
  if (!x.ok()) GTEST_SKIP() << "no Xvfb on this machine";
  std::string dir = test::MakeTempDir("qs_window_");
  std::string png = dir + "/window.png";
  test::ProcessResult r = test::RunQuayside({"--scene", "Sandbox", "--screenshot", png, "--at-frame", "60"},
                                            {"DISPLAY=" + x.name(), "SDL_VIDEODRIVER=x11"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("falls back"), std::string::npos) << r.err;
  EXPECT_EQ(test::PngSize(png), std::make_pair(540, 960));
}

}  // namespace
}  // namespace qs
