// The program's command line: the options tests and tools rely on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qs {

struct Options {
  std::string scene;  // empty: the first scene
  bool expert = false;
  bool headless = false;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::optional<uint32_t> seed;
  std::string dataDir;
  bool autopilot = false;
  std::optional<int> loops;  // games the autopilot plays from the menu (with --autopilot)
  std::string inputScript;
  std::string replay;            // an actuator recording to replay (a name in the data folder, or a path)
  bool recordActuators = false;  // write the actuator recording when the scene ends
  std::string record;            // write the run's shift recording here
  std::string verify;            // re-simulate this shift recording and report its score
  std::string trace;
  std::string frameStats;  // write each frame's main-thread work time (p50, p90, p99, max) here
  std::string screenshot;
  std::optional<int64_t> atFrame;
  bool summary = false;
  std::string goal;  // "loading" or "unloading"
  std::optional<int> timetable;
  std::string weather;
  std::string locale;    // "en-US", "fr-FR" or "es-ES"; empty: the system language decides
  bool devKeys = false;  // the development shortcuts S, B and L
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is good
};

// Reads the options and checks each value on its own (files and content are checked by RunApp).
ParseResult ParseCommandLine(const std::vector<std::string>& args);
// The --help text; the scenes it offers are the registered ones.
std::string UsageText();
// The registered scene names, quoted and separated by commas.
std::string SceneList();

}  // namespace qs
