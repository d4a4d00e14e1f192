// A mask that clips its UI subtree to its own rectangle: what lies outside is neither drawn
// nor hit by the pointer (scrolled lists, text fields wider than their box). The clip is the
// rectangle's box on the screen, so it suits rectangles that are not rotated.
#pragma once

#include <glm/vec2.hpp>

#include "platform/scene/component.h"

namespace qs {

class Camera;

class RectMask : public Component {
 public:
  // Whether a screen point lies inside every enabled mask on the object and above it (up to
  // the canvas); camera: the world-space canvas's camera, null for overlays.
  static bool PassesMasks(const SceneObject& object, glm::vec2 screenPoint, const Camera* camera);
};

}  // namespace qs
