// A message its owner logs the first time only: a missing piece that would otherwise be
// reported every frame. Keep one per message: as a member it says it once per object, as a
// function-local static once per runtime (a fresh game is told again).
//   static LogOnce noSystem;
//   if (!system) noSystem.Warning("... nothing is drawn");
#pragma once

#include <memory>
#include <string_view>

#include "platform/device/log.h"

namespace qs {

class LogOnce {
 public:
  // Logs the message the first time in the current log book; later calls there do nothing.
  void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  void Error(std::string_view message) { Write(LogLevel::Error, message); }
  void Write(LogLevel level, std::string_view message) {
    std::shared_ptr<LogBook> book = LogBook::Current();
    if (saidIn_.lock() == book) return;
    saidIn_ = book;
    Log::Write(level, message);
  }
  // Whether it was said in the current log book.
  bool said() const { return saidIn_.lock() == LogBook::Current(); }

 private:
  // A book that ended cannot come back, so a weak reference tells a new runtime from an old one
  // even at the same address.
  std::weak_ptr<LogBook> saidIn_;
};

}  // namespace qs
