/*
 * Places the trolley and ropes from the spreader's current position each frame; with no spreader
 * set, both stay where they were.
 */
#include "crane/crane_rig.h"

#include <algorithm>

#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

void CraneRig::LateUpdate() {
  if (!spreader) return;
  const glm::vec3 p = spreader->position();
  if (trolley) {
    const glm::vec3 t = trolley->position();
    trolley->SetPosition({p.x, t.y, t.z});
  }
  if (cable) {
    const bool overTrailer = muffiLook && muffiLook->sceneObject().activeSelf();
    const float top = p.y + (overTrailer ? muffiLookHeight : shipLookHeight);
    // With trolleyBottomY 150 and top 100 the length is 50, a y scale of 0.5. A top above the
    // trolley gives 0, not a negative scale.
    const float length = std::max(trolleyBottomY - top, 0.0f);
    const glm::vec3 c = cable->position();
    cable->SetPosition({p.x, top, c.z});
    cable->SetLocalScale({1.0f, length / kCableLength, 1.0f});
  }
}

}  // namespace qs
