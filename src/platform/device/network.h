// Whether the network can be reached, as far as the device can tell without sending anything.
#pragma once

#include <string_view>

namespace qs {

class Network {
 public:
  // True when a network interface other than loopback is up, running and has an address;
  // always false while forced offline or with QUAYSIDE_OFFLINE=1 in the environment.
  static bool IsReachable();
  // Whether a server at this URL can be reached: a server on this machine (localhost,
  // 127.0.0.0/8, [::1]) always can, as loopback needs no network; any other as IsReachable
  // says. False while forced offline, for any server.
  static bool CanReach(std::string_view url);
  // Tests and offline runs: for the current runtime.
  static void ForceOffline(bool offline);
};

}  // namespace qs
