/*
 * Copies the whole colour, alpha included, once both references are set.
 */
#include "scenery/tint_follower.h"

#include "platform/render/sprite_renderer.h"

namespace qs {

void TintFollower::LateUpdate() {
  if (source && target) target->color = source->color;
}

}  // namespace qs
