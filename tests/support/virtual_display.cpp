#include "support/virtual_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qs::test {

VirtualDisplay::VirtualDisplay() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  // A display number per process: tests run side by side.
  display_ = ":" + std::to_string(100 + getpid() % 20000);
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

VirtualDisplay::~VirtualDisplay() { Stop(); }

void VirtualDisplay::Stop() {
  if (pid_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
}

}  // namespace qs::test
