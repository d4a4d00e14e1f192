/*
 * Judges from local knowledge alone whether a URL is worth trying. CanReach first asks whether the
 * runtime or the environment forces offline, then takes the host out of the URL; a host that is
 * not loopback depends on the state of the network interfaces.
 */
#include "platform/device/network.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/device/network_link.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime was told to stay offline.
struct OfflineSwitch {
  std::atomic<bool> forced{false};
};

// Works without a runtime too: the environment alone decides then. The value must be exactly "1";
// "true" does not count.
bool IsForcedOffline() {
  if (Runtime* rt = Runtime::CurrentOrNull(); rt && rt->Service<OfflineSwitch>().forced) return true;
  const char* env = std::getenv("QUAYSIDE_OFFLINE");
  return env != nullptr && std::strcmp(env, "1") == 0;
}

// The host of "scheme://[user@]host[:port][/path]", brackets of an IPv6 address removed.
std::string_view HostOf(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    return close == std::string_view::npos ? std::string_view{} : rest.substr(1, close - 1);
  }
  return rest.substr(0, rest.find(':'));
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 in dotted form: four numbers 0..255, the first 127.
  if (host.substr(0, 4) != "127.") return false;
  int parts = 0, value = -1;
  for (char c : host) {
    if (c == '.') {
      if (value < 0) return false;
      ++parts;
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  return parts == 3 && value >= 0;
}

}  // namespace

void Network::ForceOffline(bool offline) { Runtime::Current().Service<OfflineSwitch>().forced = offline; }

bool Network::CanReach(std::string_view url) {
  if (IsForcedOffline()) return false;
  return IsLoopbackHost(HostOf(url)) || IsReachable();
}

bool Network::IsReachable() {
  if (IsForcedOffline()) return false;
  return network_link::AnyLinkUp();
}

}  // namespace qs
