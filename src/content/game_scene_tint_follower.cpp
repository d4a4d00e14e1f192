/*
 * Copies the source's colour to the target each late update, if both are set.
 */
#include "content/game_scene_tint_follower.h"

#include "platform/render/sprite_renderer.h"

namespace qs::game_scene {

void TintFollower::LateUpdate() {
  if (source && target) target->color = source->color;
}

}  // namespace qs::game_scene
