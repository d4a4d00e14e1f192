#include "platform/device/network_link.h"

#include <emscripten.h>

namespace qs::network_link {

// clang-format off
EM_JS(int, qs_navigator_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

bool AnyLinkUp() { return qs_navigator_online() != 0; }

}  // namespace qs::network_link
