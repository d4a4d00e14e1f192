/*
 * Both ways in go through DoOpenLink; a pointer press ignores its result.
 */
#include "screens/open_link.h"

#include "platform/device/device.h"

namespace qs {

bool OpenLink::DoOpenLink() { return Device::OpenURL(url); }

void OpenLink::OnPointerDown(PointerEventData&) { DoOpenLink(); }

}  // namespace qs
