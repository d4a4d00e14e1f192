#include "online/online_popup.h"

#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/scene/template.h"
#include "ui/overlay_popup.h"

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
  // The panel shows over whatever screen is up; a run with no popup layout at all (a tool, a
  // bare test scene) has only the log line, and the callback runs at once.
  if (Runtime::HasCurrent() && (Templates::Has(OverlayPopup::TEMPLATE_NAME) || FindObjectOfType<OverlayPopup>())) {
    OverlayPopup::instance()->ShowMessage(title, message, std::move(callback));
    return;
  }
  if (callback) callback();
}

}  // namespace qs
