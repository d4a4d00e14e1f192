// The structured log: information, warnings and errors, with a capture hook for tests and
// an error count the run summary reports.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Messages below this level are not printed (they are still counted and captured).
  static void SetPrintLevel(LogLevel level);
  static LogLevel PrintLevel();
  static int ErrorCount();
  static int WarningCount();
  static void ResetCounts();

  using Sink = std::function<void(const LogEntry&)>;
  // Adds a sink that sees every entry; returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Records every entry while alive; tests use it to check the texts the game logs.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int id_;
};

}  // namespace qs
