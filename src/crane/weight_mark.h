// WeightMark: the dark bars on a container that tell its weight class without colour. It
// follows the Container's class, which is drawn after creation and may be set again when a
// hanging container changes its look.
#pragma once

#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {
class Container;
class SpriteRenderer;

class WeightMark : public Component {
 public:
  ObjRef<Container> container;
  ObjRef<SpriteRenderer> mark;
  SpriteRef light, medium, heavy;  // one, two and three bars

  void LateUpdate() override;

 private:
  int shown_ = 0;  // the class the mark shows (0: none yet)
};

}  // namespace qs
