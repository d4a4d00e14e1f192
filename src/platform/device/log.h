// The structured log: information, warnings and errors, with a capture hook for tests and
// an error count the run summary reports. Each Runtime keeps its own book of counts and
// captures; code that runs outside any runtime writes to the process's own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// The counts and sinks of one log. Runtime owns one; Log writes to the current one. A book
// made while another is current also hands its entries to that one's sinks (not its counts),
// so a capture made before a runtime still sees what the runtime logs.
class LogBook {
 public:
  using Sink = std::function<void(const LogEntry&)>;

  explicit LogBook(std::shared_ptr<LogBook> outer = nullptr) : outer_(std::move(outer)) {}

  int errors() const { return errors_; }
  int warnings() const { return warnings_; }

  // The book Log writes to now: the current runtime's, else the process's own. Any thread.
  static std::shared_ptr<LogBook> Current();
  // Makes `book` the current one (null: the process's own); the runtime does, as it becomes
  // current and as it ends.
  static void MakeCurrent(std::shared_ptr<LogBook> book);

 private:
  friend class Log;
  friend class LogCapture;
  void Write(const LogEntry& entry);
  void Deliver(const LogEntry& entry);
  int AddSink(Sink sink);
  void RemoveSink(int id);

  std::shared_ptr<LogBook> outer_;
  std::mutex mutex_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextId_ = 1;
  std::atomic<int> errors_{0};
  std::atomic<int> warnings_{0};
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Messages below this level are not printed (they are still counted and captured). One for
  // the process: it is about what reaches the terminal, whichever runtime writes.
  static void SetPrintLevel(LogLevel level);
  static LogLevel PrintLevel();
  // The current book's counts.
  static int ErrorCount();
  static int WarningCount();

  using Sink = LogBook::Sink;
  // Adds a sink to the current book that sees every entry written to it; returns an id for
  // RemoveSink, made while the same book is current.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
};

// Records, while alive, every entry of the book current when it is made (and so of the runtimes
// made meanwhile); tests use it to check the texts the game logs.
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
  std::shared_ptr<LogBook> book_;
  int id_;
};

}  // namespace qs
