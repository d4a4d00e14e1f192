// ClickSound: the click of a button that has no sound of its own: Clicked (bound to the
// button) raises the effect preset at the object's position.
#pragma once

#include "platform/scene/component.h"

namespace qs {

struct FXSO;

class ClickSound : public Component {
 public:
  FXSO* buttonClickFX = nullptr;  // nothing is raised without one

  void Clicked();
};

}  // namespace qs
