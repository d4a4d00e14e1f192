#include "platform/device/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qs {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  LogLevel printLevel = LogLevel::Info;
  std::atomic<int> errors{0};
  std::atomic<int> warnings{0};
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  if (level == LogLevel::Error) s.errors++;
  if (level == LogLevel::Warning) s.warnings++;
  LogEntry entry{level, std::string(message)};
  std::vector<Sink> sinks;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (level >= s.printLevel) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    }
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(entry);
}

void Log::SetPrintLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().printLevel = level;
}

LogLevel Log::PrintLevel() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().printLevel;
}

int Log::ErrorCount() { return State().errors; }
int Log::WarningCount() { return State().warnings; }
void Log::ResetCounts() {
  State().errors = 0;
  State().warnings = 0;
}

int Log::AddSink(Sink sink) {
  std::lock_guard<std::mutex> lock(State().mutex);
  int id = State().nextId++;
  State().sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  std::lock_guard<std::mutex> lock(State().mutex);
  auto& sinks = State().sinks;
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](auto& p) { return p.first == id; }),
              sinks.end());
}

LogCapture::LogCapture() {
  id_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.message.find(text) != std::string::npos;
  });
}

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

int LogCapture::Count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace qs
