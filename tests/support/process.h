// Runs the quayside program for end-to-end tests and collects what it printed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qs::test {

struct ProcessResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a program (found on PATH when argv[0] has no '/') with these arguments, no shell
// involved, and waits for it; extraEnv ("NAME=value") goes on top of this process's own.
ProcessResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
// Runs the built program with these arguments (no shell involved).
ProcessResult RunQuayside(const std::vector<std::string>& args);
// The same with extra environment variables ("NAME=value") on top of this process's own.
ProcessResult RunQuayside(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv);
// Width and height of a PNG file from its header; {0, 0} if it is not a PNG.
std::pair<int, int> PngSize(const std::string& path);
// The last line of a text (the summary line of a run).
std::string LastLine(const std::string& text);
// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir(const std::string& prefix);
std::string ReadFile(const std::string& path);

}  // namespace qs::test
