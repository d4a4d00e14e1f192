// What Device asks of the system it runs on (device_os.cpp natively, device_os_web.cpp in the
// browser).
#pragma once

#include <string>

namespace qs::device_os {

// The persistent folder when none was set: the XDG data folder, or the page's IndexedDB mount.
std::string DefaultDataFolder();

}  // namespace qs::device_os
