// A rectangular 2D collider: `size` in the object's own units (scaled by its lossy scale),
// centred on `offset`.
#pragma once

#include "platform/physics/collider_2d.h"

namespace qs {

class BoxCollider2D : public Collider2D {
 public:
  glm::vec2 size{1.0f};

 protected:
  LocalBox localBox() const override { return {offset, size}; }
};

}  // namespace qs
