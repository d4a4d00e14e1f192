// DeckBob: the picture of a deck figure rides the ship. The figure itself walks at the berth's
// height (its walk is planned and ended in world positions, which a bobbing parent would throw
// off); its picture, a child, takes the ship's wave offset and shows only over the hull, so a
// figure that appears while the ship is still sailing in waits unseen until the deck arrives.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {
class Ship;
class SpriteRenderer;

class DeckBob : public Component {
 public:
  ObjRef<SpriteRenderer> picture;  // on this object
  float hullHalfWidth = 72;        // the deck's reach either side of the ship's position

  void LateUpdate() override;

 private:
  ObjRef<Ship> ship_;  // found in the scene on first use
};

}  // namespace qs
