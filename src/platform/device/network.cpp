#include "platform/device/network.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/loop/runtime.h"

namespace qs {
namespace {

// The runtime was told to stay offline.
struct OfflineSwitch {
  std::atomic<bool> forced{false};
};

}  // namespace

void Network::ForceOffline(bool offline) { Runtime::Current().Service<OfflineSwitch>().forced = offline; }

bool Network::IsReachable() {
  if (Runtime* rt = Runtime::CurrentOrNull(); rt && rt->Service<OfflineSwitch>().forced) return false;
  const char* env = std::getenv("QUAYSIDE_OFFLINE");
  if (env != nullptr && std::strcmp(env, "1") == 0) return false;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a != nullptr && !reachable; a = a->ifa_next) {
    if (a->ifa_addr == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned flags = a->ifa_flags;
    reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 &&
                (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace qs
