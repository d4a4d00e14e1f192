// QuitOnEscape: until the pause panel exists, Escape ends the game's window cleanly.
#pragma once

#include "platform/scene/component.h"

namespace qs {

class QuitOnEscape : public Component {
 public:
  // Asks the application to quit when Escape goes down (harmless headless: nothing presses it).
  void Update() override;
};

}  // namespace qs
