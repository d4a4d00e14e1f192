/*
 * Starts an Xvfb server, and openbox on request, and runs X clients against it. The constructor
 * learns the display's number through a pipe, then tries a client until one is served; if any step
 * fails pid_ ends up 0, and Run and StartWindowManager refuse to work. Run is the shared tool: the
 * startup check and the window manager check both go through it. The destructor restores the
 * environment changed by UseHere and stops both children.
 */
#include "support/virtual_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace qs::test {
namespace {

// The result points into the strings of args, so args must outlive it and stay unchanged until the
// spawn is done.
std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Reads what arrives on fd until it closes or timeoutMs passes without data.
std::string ReadAll(int fd, int timeoutMs) {
  std::string text;
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // The timeout starts anew for each chunk: it limits the silence, not the total time.
    if (poll(&p, 1, timeoutMs) <= 0) break;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  return text;
}

// This process's environment with DISPLAY pointing at display.
std::vector<std::string> EnvOn(const std::string& display) {
  std::vector<std::string> env{"DISPLAY=" + display};
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  }
  return env;
}

// Setting pid to 0 makes a second call harmless, as when the destructor runs after a failed start.
void StopChild(pid_t& pid) {
  if (pid == 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  // Xvfb writes the display number it took to fd 3 once it accepts clients.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends close on exec; only this copy on fd 3 reaches the server.
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args{
      "/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten",     "tcp"};
  std::vector<char*> argv = Argv(args);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must go before reading, or the pipe would never report its end and a
  // server that died early would cost the full 10 seconds.
  close(ready[1]);
  const std::string number = pid_ ? ReadAll(ready[0], 10000) : "";
  close(ready[0]);
  // "99" and a newline give digits = 2 and the display ":99". Empty text or a leading non-digit
  // means that no server came up.
  const size_t digits = number.find_first_not_of("0123456789");
  if (number.empty() || digits == 0) {
    Stop();
    return;
  }
  display_ = ":" + number.substr(0, digits);
  // Xvfb names its display once it listens; on a loaded machine a client can still be turned
  // away a moment later, and a game started then opens no window. Wait for one that is served.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Run({"xprop", "-root", "-len", "0", "_NET_SUPPORTING_WM_CHECK"})) return;
    usleep(100000);
  }
  Stop();
  display_.clear();
}

VirtualDisplay::~VirtualDisplay() {
  // Restored in reverse: if UseHere ran twice, the second entry holds the virtual display's own
  // values, and the first, with the original ones, must be applied last.
  for (auto it = savedEnv_.rbegin(); it != savedEnv_.rend(); ++it) {
    if (it->second) {
      setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      unsetenv(it->first.c_str());
    }
  }
  Stop();
}

void VirtualDisplay::Stop() {
  // The window manager goes first, while the display it is connected to still exists.
  StopChild(windowManager_);
  StopChild(pid_);
}

void VirtualDisplay::UseHere() {
  for (const auto& [name, value] :
       {std::pair<std::string, std::string>{"DISPLAY", display_}, {"SDL_VIDEODRIVER", "x11"}}) {
    const char* old = std::getenv(name.c_str());
    savedEnv_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
}

std::optional<std::string> VirtualDisplay::Run(const std::vector<std::string>& command) const {
  if (!ok() || command.empty()) return std::nullopt;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> envStore = EnvOn(display_);
  std::vector<std::string> args = command;
  std::vector<char*> argv = Argv(args), envp = Argv(envStore);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  // The output is drained before waitpid, because a child that fills the pipe would block and
  // never exit.
  std::string text = rc == 0 ? ReadAll(out[0], 30000) : "";
  close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

bool VirtualDisplay::StartWindowManager() {
  // A call while openbox is already running returns true without starting another.
  if (!ok() || windowManager_ || access("/usr/bin/openbox", X_OK) != 0) return windowManager_ != 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> envStore = EnvOn(display_);
  std::vector<std::string> args{"/usr/bin/openbox"};
  std::vector<char*> argv = Argv(args), envp = Argv(envStore);
  if (posix_spawn(&windowManager_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) windowManager_ = 0;
  posix_spawn_file_actions_destroy(&actions);
  // A window manager announces itself on the root window once it manages windows.
  for (int i = 0; i < 100 && windowManager_; ++i) {
    std::optional<std::string> check = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    // The text is checked as well as the exit status: xprop also succeeds when the property is not
    // set. The pauses between tries add up to 5 seconds, after which openbox is stopped.
    if (check && check->find("window id") != std::string::npos) return true;
    usleep(50000);
  }
  StopChild(windowManager_);
  return false;
}

}  // namespace qs::test
