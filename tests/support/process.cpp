/*
 * Runs a program as a child process and returns its exit code and everything it wrote. The
 * RunQuayside, RunCommand and shorter RunProgram forms all lead to the RunProgram that takes
 * RunOptions, which does the fork, the wait and the clean-up. Output goes to files in a temporary
 * folder instead of pipes, so a talkative child cannot block on a full pipe, and a background
 * process it leaves behind cannot hold up the return.
 */
#include "support/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace qs::test {
namespace {
// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

// mkdtemp replaces the six X characters in place, so it needs a writable string. Failure comes
// back as an empty string.
std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = "/tmp/" + prefix + "XXXXXX";
  char* dir = mkdtemp(tmpl.data());
  return dir ? std::string(dir) : std::string();
}

std::string ReadFile(const std::string& path) { return Slurp(path); }

ProcessResult RunQuayside(const std::vector<std::string>& args) { return RunQuayside(args, RunOptions{}); }

// Width and height are big-endian numbers at bytes 16 and 20, hence the minimum of 24 bytes. Bytes
// 00 00 02 80 give 640. The casts to unsigned char keep a byte such as 0x80 from being
// sign-extended over the higher ones.
std::pair<int, int> PngSize(const std::string& path) {
  std::string data = Slurp(path);
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
           (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

ProcessResult RunQuayside(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  RunOptions options;
  options.extraEnv = extraEnv;
  return RunProgram(QS_QUAYSIDE_BIN, args, options);
}

ProcessResult RunQuayside(const std::vector<std::string>& args, const RunOptions& options) {
  return RunProgram(QS_QUAYSIDE_BIN, args, options);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv) {
  RunOptions options;
  options.extraEnv = extraEnv;
  return RunProgram(program, args, options);
}

ProcessResult RunCommand(const std::vector<std::string>& argv, const RunOptions& options) {
  if (argv.empty()) return ProcessResult{-1, "", "could not start (nothing)", false};
  return RunProgram(argv[0], std::vector<std::string>(argv.begin() + 1, argv.end()), options);
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  ProcessResult result;
  std::string dir = MakeTempDir("qs_run_");
  std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";
  std::vector<std::string> argvStore{program};
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argvStore, so it must not change from here until the exec.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  for (const auto& extra : options.extraEnv) {
    std::string name = extra.substr(0, extra.find('='));
    // An extra variable replaces an inherited one of the same name. Matching with the equals sign
    // means FOO=1 drops FOO=0 but leaves FOOD=x alone.
    std::erase_if(envStore, [&](const std::string& v) { return v.rfind(name + "=", 0) == 0; });
    envStore.push_back(extra);
  }
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  // Opened here, so the child only duplicates descriptors (async-signal-safe after fork).
  const int outFd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = fork();
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, 0);  // a child never waits on the test's own input
    // The copies made by dup2 do not inherit O_CLOEXEC, so 1 and 2 survive the exec while the
    // original descriptors close.
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (options.fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);  // kept across exec: writes fail with EFBIG instead of a kill
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvpe(argv[0], argv.data(), envp.data());  // a bare name is looked up on PATH
    // Reached only when the exec failed. _exit skips the exit handlers and buffered output copied
    // from the test program; 127 is the shell's code for a command not found.
    _exit(127);
  }
  close(outFd);
  close(errFd);
  if (pid < 0) {
    result.err = "could not start " + argvStore[0];
    return result;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  for (;;) {
    // With a time limit the call returns 0 at once while the child runs, and the loop looks again
    // every 20 ms; without one it blocks until the child ends.
    const pid_t done = waitpid(pid, &status, options.timeoutSeconds > 0 ? WNOHANG : 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (options.timeoutSeconds > 0 && std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      result.timedOut = true;
      // Reaps the killed child, so no zombie remains and status holds the signal.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A normal exit with 3 gives 3; a death by SIGKILL, signal 9, gives 137, as a shell reports it.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = Slurp(outPath);
  result.err = Slurp(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  rmdir(dir.c_str());
  return result;
}

// Trailing newlines are dropped first, so "a\nb\n\n" gives "b"; text of newlines alone gives an
// empty string.
std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  size_t nl = t.rfind('\n');
  return nl == std::string::npos ? t : t.substr(nl + 1);
}

}  // namespace qs::test
