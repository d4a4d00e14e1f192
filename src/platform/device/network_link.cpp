/*
 * Walks the system's list of interface addresses and stops at the first IPv4 or IPv6 one whose
 * interface is up, running and not loopback. A failed query counts as no link.
 */
#include "platform/device/network_link.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace qs::network_link {

bool AnyLinkUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool reachable = false;
  for (ifaddrs* a = list; a != nullptr && !reachable; a = a->ifa_next) {
    // Interfaces without an address are listed with a null pointer here.
    if (a->ifa_addr == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    const unsigned flags = a->ifa_flags;
    reachable = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 &&
                (flags & IFF_LOOPBACK) == 0;
  }
  freeifaddrs(list);
  return reachable;
}

}  // namespace qs::network_link
