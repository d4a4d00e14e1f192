// CargoPlaneCue: makes a wide container hanging in front of the ship read as nearer than the
// ship's stacks rather than as running into them. While the spreader carries the trailer's
// wide container it casts a shadow on the trailer's bed below (smaller and fainter the higher
// it hangs), and once the container is up in front of the ship it is rimmed, so it stands off
// the stacks behind it until it changes to the ship's small look at the top.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Spreader;
class SpriteRenderer;

class CargoPlaneCue : public Component {
 public:
  ObjRef<Spreader> spreader;
  ObjRef<SpriteRenderer> shadow;   // on the trailer's bed, under the container
  ObjRef<SpriteRenderer> outline;  // around the container
  float minWideWidth = 24;         // a hanging container this wide (world units) is the wide look
  float surfaceY = 0;              // where the shadow falls (the trailer's bed top)
  float shadowDepth = 2;           // its middle this far under the surface's edge, on the bed
  float rimFromY = 0;              // the container's bottom above this: it is in front of the ship
  float fadeHeight = 200;          // over this rise the shadow shrinks to half and fades out
  float shadowAlpha = 1.0f;

  void LateUpdate() override;
};

}  // namespace qs
