// The run trace (--trace FILE): one JSON object per line, each starting with the frame and
// the game time, for events raised, radio texts shown, actor state changes and rolls. The
// trace and the summary's providers belong to the current runtime.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace qs {

class Trace {
 public:
  // Starts the trace file: made under a fresh temporary name beside path (never through a link
  // planted there) and renamed over path at once, so it can be read while the run goes on.
  // False (logged) when path cannot be written (its folder is missing, it is not a regular
  // file).
  static bool Open(const std::string& path);
  // Flushes the trace to disk. False (logged) when any line could not be written (a full
  // disk): the incomplete trace is then removed.
  static bool Close();
  static bool enabled();
  // Writes {"frame":N,"t":seconds, ...record's members}. Does nothing when no trace is open.
  static void Write(const nlohmann::ordered_json& record);
  // Game time rounded to milliseconds, as traces show it (stable across runs).
  static double RoundedTime(double seconds);
};

// Members the run summary (--summary) prints; subsystems add providers for their part.
class RunSummary {
 public:
  using Provider = std::function<void(nlohmann::ordered_json&)>;
  static int AddProvider(Provider p);
  static void RemoveProvider(int id);
  static void Fill(nlohmann::ordered_json& out);
};

}  // namespace qs
