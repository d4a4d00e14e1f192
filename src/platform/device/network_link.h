// Whether the device has a network link, as its system tells (network_link.cpp natively,
// network_link_web.cpp in the browser).
#pragma once

namespace qs::network_link {

// A network interface other than loopback is up, running and has an address; in the browser,
// navigator.onLine.
bool AnyLinkUp();

}  // namespace qs::network_link
