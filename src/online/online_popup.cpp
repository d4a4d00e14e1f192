#include "online/online_popup.h"

#include "platform/device/log.h"

namespace qs {
namespace {

constexpr const char* kErrorTitle = "Oops!";

// A server's text may span lines; the log keeps one line per popup.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

void OnlinePopup::ShowError(const std::string& message, Callback callback) {
  ShowMessage(kErrorTitle, message, std::move(callback));
}

void OnlinePopup::ShowMessage(const std::string& title, const std::string& message, Callback callback) {
  Log::Info("Online popup: " + OneLine(title) + " / " + OneLine(message));
  // Until the overlay popup is part of the game the panel is this log line; its callback runs
  // as it would once the panel had left.
  if (callback) callback();
}

}  // namespace qs
