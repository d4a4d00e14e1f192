// A message its owner logs the first time only: a missing piece that would otherwise be
// reported every frame. Keep one per message: as a member it says it once per object, as a
// function-local static once per process.
//   static LogOnce noSystem;
//   if (!system) noSystem.Warning("... nothing is drawn");
#pragma once

#include <string_view>

#include "platform/device/log.h"

namespace qs {

class LogOnce {
 public:
  // Logs the message the first time; later calls do nothing.
  void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  void Error(std::string_view message) { Write(LogLevel::Error, message); }
  void Write(LogLevel level, std::string_view message) {
    if (said_) return;
    said_ = true;
    Log::Write(level, message);
  }
  bool said() const { return said_; }

 private:
  bool said_ = false;
};

}  // namespace qs
