// Whether the network can be reached, as far as the device can tell without sending anything.
#pragma once

namespace qs {

class Network {
 public:
  // True when a network interface other than loopback is up, running and has an address;
  // always false while forced offline or with QUAYSIDE_OFFLINE=1 in the environment.
  static bool IsReachable();
  // Tests and offline runs: for the current runtime.
  static void ForceOffline(bool offline);
};

}  // namespace qs
