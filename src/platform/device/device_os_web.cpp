// Device in the browser: the persistent folder is the IndexedDB mount that the page's start
// (web/pre.js) fills before the game runs, and links open in a new tab.
#include "platform/device/device_os.h"

#include <emscripten.h>

#include "platform/device/device.h"
#include "platform/device/log.h"

namespace qs {
namespace {

// clang-format off
EM_JS(int, qs_open_url, (const char* url), {
  // With noopener the browser hands back no window even when one opened: nothing to check.
  window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  return 1;
});
// clang-format on

}  // namespace

namespace device_os {

// Where web/pre.js mounts IDBFS.
std::string DefaultDataFolder() { return "/persistent"; }

}  // namespace device_os

bool Device::OpenURL(std::string_view url) {
  // The same check as natively: only http and https, no spaces or control characters.
  if (!Device::OpenUrlCommand(url)) {
    Log::Error("Not opening '" + std::string(url) + "': only http and https links are opened");
    return false;
  }
  return qs_open_url(std::string(url).c_str()) != 0;
}

}  // namespace qs
