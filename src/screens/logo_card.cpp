/*
 * Sets the picture once; without a renderer or logos it warns and changes nothing.
 */
#include "screens/logo_card.h"

#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"

namespace qs {

void LogoCard::Awake() {
  auto* renderer = GetComponent<SpriteRenderer>();
  if (!renderer || logos.empty()) {
    Log::Warning("LogoCard on " + sceneObject().name() + " has " + (renderer ? "no logos" : "no sprite renderer"));
    return;
  }
  // The index must stay below logos.size(), so this relies on Range excluding its upper bound.
  renderer->sprite = logos[static_cast<size_t>(Random::Range(0, static_cast<int>(logos.size())))];
}

}  // namespace qs
