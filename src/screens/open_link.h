// OpenLink: opens `url` in the system's browser, from a button (DoOpenLink) or when the
// pointer is pressed on the object. Only http:// and https:// links are opened, through the
// device's URL opener; anything else is refused with a log line.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace qs {

class OpenLink : public Component, public IPointerDownHandler {
 public:
  std::string url;

  // True when the link was handed to the browser.
  bool DoOpenLink();
  void OnPointerDown(PointerEventData& e) override;
};

}  // namespace qs
