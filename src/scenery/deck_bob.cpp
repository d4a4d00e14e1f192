/*
 * Carries the ship's height above its PIVOT_POSITION into this object's local y on each late
 * update, and hides the picture while it is farther than hullHalfWidth from the ship in x.
 */
#include "scenery/deck_bob.h"

#include <cmath>

#include "crane/ship.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/transform.h"

namespace qs {

void DeckBob::LateUpdate() {
  // Runs again on later calls for as long as no ship is found.
  if (!ship_) ship_ = FindObjectOfType<Ship>();
  if (!ship_ || !picture) return;
  const glm::vec3 shipAt = ship_->transform().position();
  const glm::vec3 local = transform().localPosition();
  transform().SetLocalPosition({local.x, shipAt.y - Ship::PIVOT_POSITION.y, local.z});
  const bool overDeck = std::abs(transform().position().x - shipAt.x) <= hullHalfWidth;
  if (picture->enabled() != overDeck) picture->SetEnabled(overDeck);
}

}  // namespace qs
