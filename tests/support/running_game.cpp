/*
 * Starts the game as a direct child and lets a test follow it from outside, through its window,
 * its trace and its exit status. The constructor fixes the arguments and environment once and
 * Spawn launches from them, a second or third time too if WaitForWindow has to restart the game.
 * The waits poll until a deadline, and pid_ is the state they share: nonzero means a child that
 * has not been reaped yet. The free functions at the end turn a place on the UI canvas into a
 * display point to click.
 */
#include "support/running_game.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/process.h"

extern char** environ;

namespace qs::test {

using Clock = std::chrono::steady_clock;

RunningGame::RunningGame(const VirtualDisplay& x, std::vector<std::string> args) : x_(x) {
  dir_ = MakeTempDir("qs_play_");
  args_ = std::move(args);
  // The program goes in front because Spawn uses the first argument as the path to start; the
  // test's own arguments come before the fixed ones.
  args_.insert(args_.begin(), QS_QUAYSIDE_BIN);
  args_.insert(args_.end(), {"--data-dir", dir_ + "/data", "--summary", "--trace", dir_ + "/trace.jsonl"});
  env_ = x.env();
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    // Names that the display's environment already sets are dropped here, so the child sees one
    // value for each and not the outer desktop's DISPLAY.
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0) {
      env_.push_back(v);
    }
  }
  Spawn();
}

// The pointer arrays refer straight into args_ and env_, which must not change until posix_spawn
// returns. O_TRUNC matters on a restart: the old error text would otherwise still be there and set
// off the next restart.
void RunningGame::Spawn() {
  std::vector<char*> argv, envp;
  for (auto& a : args_) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (dir_ + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir_ + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // On failure pid_ is put back to 0, so the waits give up and the destructor has nothing to kill.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  posix_spawn_file_actions_destroy(&actions);
}

RunningGame::~RunningGame() {
  if (pid_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string RunningGame::WaitForWindow(std::chrono::seconds timeout) {
  int restarts = 0;
  for (const auto end = Clock::now() + timeout; pid_ && Clock::now() < end;) {
    if (auto ids = x_.Run({"xdotool", "search", "--onlyvisible", "--name", "^Quayside$"})) {
      std::string id = ids->substr(0, ids->find('\n'));
      if (!id.empty()) return id;
    }
    // On a machine loaded far past its cores, the X library now and then fails to connect to a
    // display that serves every other client ("x11 not available"), and the game draws
    // offscreen. That is the machine, not the window under test: start the game again, twice
    // at most (a game that never gets a display still fails the wait).
    if (restarts < 2 && err().find("No window could be opened") != std::string::npos) {
      ++restarts;
      kill(pid_, SIGKILL);
      // The old child is reaped before its files are removed, so it can no longer write into the
      // folder the new one starts with.
      waitpid(pid_, nullptr, 0);
      std::error_code ignored;
      std::filesystem::remove_all(dir_ + "/data", ignored);
      std::filesystem::remove(dir_ + "/trace.jsonl", ignored);
      Spawn();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

bool RunningGame::WaitForFocus(const std::string& window) {
  for (const auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
    auto focus = x_.Run({"xdotool", "getwindowfocus"});
    if (focus && focus->substr(0, focus->find('\n')) == window) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Each round reads the whole trace again from the top, so a line written before the call counts
// too, and the earliest match is returned.
std::optional<std::string> RunningGame::WaitForTrace(const std::vector<std::string>& texts,
                                                     std::chrono::seconds timeout) const {
  for (const auto end = Clock::now() + timeout; Clock::now() < end;) {
    std::istringstream in(trace());
    for (std::string line; std::getline(in, line);) {
      bool all = true;
      for (const std::string& t : texts) all = all && line.find(t) != std::string::npos;
      if (all) return line;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

// A child ended by a signal is reported as a shell would: SIGTERM (15) gives 128 + 15 = 143.
// Reaping sets pid_ to 0, so the destructor cannot kill a process that later got the same number;
// a further call then returns nullopt at once.
std::optional<int> RunningGame::WaitForExit(std::chrono::milliseconds timeout) {
  for (const auto end = Clock::now() + timeout; pid_;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = 0;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Checked after waitpid, so even a zero timeout polls once.
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

void RunningGame::Terminate() {
  if (pid_) kill(pid_, SIGTERM);
}

std::string RunningGame::out() const { return ReadFile(dir_ + "/out.txt"); }
std::string RunningGame::err() const { return ReadFile(dir_ + "/err.txt"); }
std::string RunningGame::trace() const { return ReadFile(dir_ + "/trace.jsonl"); }

WindowPlace PlaceOfWindow(const VirtualDisplay& x, const std::string& window) {
  WindowPlace p;
  const std::string info = x.Run({"xwininfo", "-id", window}).value_or("");
  auto field = [&](const std::string& name) {
    const size_t at = info.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + name.size());
  };
  p.x = field("Absolute upper-left X:");
  p.y = field("Absolute upper-left Y:");
  p.width = field("Width:");
  p.height = field("Height:");
  return p;
}

// For a 540 x 960 window at (100, 50) the scale is 0.5 and the centre (370, 530), so UI point
// (200, 100) lands on (470, 480). The y term is subtracted because UI y grows upward and display y
// downward.
std::pair<int, int> ScreenPointOf(const WindowPlace& window, float uiX, float uiY) {
  // The game area is the largest 9:16 box in the window, centred.
  const float scale = std::min(window.width / 1080.0f, window.height / 1920.0f);
  const float cx = window.x + window.width * 0.5f;
  const float cy = window.y + window.height * 0.5f;
  return {static_cast<int>(std::lround(cx + uiX * scale)), static_cast<int>(std::lround(cy - uiY * scale))};
}

}  // namespace qs::test
