// TintFollower: gives one sprite the colour another is tinted to each frame (the wave strip in
// front of the hull follows the sea's tint of the hour).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {
class SpriteRenderer;

class TintFollower : public Component {
 public:
  ObjRef<SpriteRenderer> source;
  ObjRef<SpriteRenderer> target;

  void LateUpdate() override;
};

}  // namespace qs
