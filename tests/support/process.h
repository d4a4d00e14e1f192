// Runs the quayside program for end-to-end tests and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qs::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;        // standard output
  std::string err;        // standard error
  bool timedOut = false;  // killed after RunOptions::timeoutSeconds
};

struct RunOptions {
  std::vector<std::string> extraEnv;  // "NAME=value", on top of this process's own
  // The largest file the program may write (RLIMIT_FSIZE, with SIGXFSZ ignored): writes past
  // it fail as on a full disk. 0: no limit.
  long fileSizeLimit = 0;
  // Kills the program after this long (a hang is a failure, not a stuck test). 0: no limit.
  int timeoutSeconds = 0;
};

// Runs the built program with these arguments (no shell involved).
ProcessResult RunQuayside(const std::vector<std::string>& args);
// The same with extra environment variables ("NAME=value") on top of this process's own.
ProcessResult RunQuayside(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv);
ProcessResult RunQuayside(const std::vector<std::string>& args, const RunOptions& options);
// Any program file (a copy of the built program) with these arguments.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {});
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);
// A command line whose first word is the program (a bare name is looked up on PATH).
ProcessResult RunCommand(const std::vector<std::string>& argv, const RunOptions& options = {});
// Width and height of a PNG file from its header; {0, 0} if it is not a PNG.
std::pair<int, int> PngSize(const std::string& path);
// The last line of a text (the summary line of a run).
std::string LastLine(const std::string& text);
// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir(const std::string& prefix);
std::string ReadFile(const std::string& path);

}  // namespace qs::test
