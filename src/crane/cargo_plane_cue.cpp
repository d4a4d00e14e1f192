/*
 * Each LateUpdate measures the sprite bounds of the spreader's cargo and drives both the shadow
 * and the outline from that one box. Nothing is remembered between frames, so with no cargo, or a
 * narrow one, both are switched off.
 */
#include "crane/cargo_plane_cue.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "crane/spreader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

void CargoPlaneCue::LateUpdate() {
  const Spreader* s = spreader.get();
  const Transform* cargo = s ? s->cargo.get() : nullptr;
  // By the look it hangs in (the depth changes only once the spreader is down again).
  const SpriteRenderer* look = cargo ? cargo->sceneObject().GetComponent<SpriteRenderer>() : nullptr;
  const Bounds box = look ? look->bounds() : Bounds{};
  const bool wide = look && box.size().x >= minWideWidth;
  const float bottom = box.min().y;

  if (shadow) {
    shadow->SetEnabled(wide);
    if (wide) {
      // With fadeHeight 200, a bottom 50 above surfaceY gives k = 0.75: the shadow is scaled to
      // 0.875 in x and its alpha is 0.75 of shadowAlpha. Below the surface the clamp holds k at 1.
      const float k = std::clamp(1 - (bottom - surfaceY) / fadeHeight, 0.0f, 1.0f);  // 1 on the bed
      const glm::vec3 at = shadow->transform().position();
      shadow->transform().SetPosition({box.center.x, surfaceY - shadowDepth, at.z});
      shadow->transform().SetLocalScale(glm::vec3(0.5f + 0.5f * k, 1.0f, 1.0f));
      shadow->color.a = shadowAlpha * k;
    }
  }
  if (outline) {
    const bool rim = wide && bottom > rimFromY;
    outline->SetEnabled(rim);
    if (rim) {
      const glm::vec3 at = outline->transform().position();
      outline->transform().SetPosition({box.center.x, box.center.y, at.z});
    }
  }
}

}  // namespace qs
