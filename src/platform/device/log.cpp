/*
 * Prints a message to stderr if its level is high enough, then hands it to the current book, which
 * counts it and passes it to its sinks. Delivery goes on through the outer books, but only the
 * book written to counts the entry. Separate locks guard the choice of current book, the terminal
 * and each book's sinks, and Log::Write holds none of them while a sink runs.
 */
#include "platform/device/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qs {
namespace {

// Process-wide on purpose: which book is current follows the current runtime, and the terminal
// is the process's. The process's own book is never destroyed: worker threads may still log
// while statics are destroyed at exit.
constinit std::mutex g_currentMutex;
constinit std::atomic<int> g_printLevel{static_cast<int>(LogLevel::Info)};
// Hands out the pointer itself by reference, so callers hold g_currentMutex while they use it.
std::shared_ptr<LogBook>& Published() {
  static auto* book = new std::shared_ptr<LogBook>();
  return *book;
}
const std::shared_ptr<LogBook>& ProcessBook() {
  static auto* book = new std::shared_ptr<LogBook>(std::make_shared<LogBook>());
  return *book;
}
std::mutex& PrintMutex() {
  static auto* mutex = new std::mutex();
  return *mutex;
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

std::shared_ptr<LogBook> LogBook::Current() {
  std::lock_guard<std::mutex> lock(g_currentMutex);
  const std::shared_ptr<LogBook>& published = Published();
  // Returned by value: the caller's share keeps the book alive even if another thread replaces it
  // meanwhile.
  return published ? published : ProcessBook();
}

void LogBook::MakeCurrent(std::shared_ptr<LogBook> book) {
  std::lock_guard<std::mutex> lock(g_currentMutex);
  Published() = std::move(book);
}

void LogBook::Write(const LogEntry& entry) {
  if (entry.level == LogLevel::Error) errors_++;
  if (entry.level == LogLevel::Warning) warnings_++;
  Deliver(entry);
}

void LogBook::Deliver(const LogEntry& entry) {
  std::vector<Sink> sinks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied under the lock and called after it, so a sink can add or remove sinks without locking
    // mutex_ twice.
    for (auto& [id, sink] : sinks_) sinks.push_back(sink);
  }
  for (auto& sink : sinks) sink(entry);
  if (outer_) outer_->Deliver(entry);
}

int LogBook::AddSink(Sink sink) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Ids are not reused after a removal, so a stale id cannot remove a later sink.
  int id = nextId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void LogBook::RemoveSink(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [id](auto& p) { return p.first == id; }), sinks_.end());
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
  // The copy also ends in a NUL, which a string_view need not and the %s below relies on.
  LogEntry entry{level, std::string(message)};
  // With the level at Warning (1), Info (0) is skipped and Error (2) is printed.
  if (static_cast<int>(level) >= g_printLevel.load()) {
    std::lock_guard<std::mutex> lock(PrintMutex());
    std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
  }
  LogBook::Current()->Write(entry);
}

void Log::SetPrintLevel(LogLevel level) { g_printLevel = static_cast<int>(level); }

LogLevel Log::PrintLevel() { return static_cast<LogLevel>(g_printLevel.load()); }

int Log::ErrorCount() { return LogBook::Current()->errors(); }
int Log::WarningCount() { return LogBook::Current()->warnings(); }

int Log::AddSink(Sink sink) { return LogBook::Current()->AddSink(std::move(sink)); }

void Log::RemoveSink(int id) { LogBook::Current()->RemoveSink(id); }

// The book is kept so that the destructor removes the sink from the same one, whichever is current
// by then.
LogCapture::LogCapture() : book_(LogBook::Current()) {
  id_ = book_->AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { book_->RemoveSink(id_); }

// The match is a case-sensitive substring; an empty text matches any entry of that level.
bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.message.find(text) != std::string::npos; });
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
