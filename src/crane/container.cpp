/*
 * Picks a container's weight class and tints its sprite to match, and separately decides whether
 * the campaign logo shows. Weight changes here run through SetWeight, which keeps class and tint
 * together. A missing status, logo, colour or renderer is logged and that step is skipped.
 */
#include "crane/container.h"

#include <string>

#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

void Container::Awake() {
  // Must come before the weight is drawn, because tinting needs the renderer.
  spr = GetComponent<SpriteRenderer>();
  SetRandomWeight();
}

void Container::SetRandomWeight() { SetWeight(static_cast<Weight>(Random::Range(1, 4))); }

void Container::SetWeight(Weight w) {
  weight = w;
  ApplyWeightColor();
}

float Container::GetNormalizedWeight() const { return static_cast<float>(weight) / 3.0f; }

void Container::SetupONGLogo(const GameStatusSO* gameStatus) {
  if (!gameStatus) {
    Log::Warning("Container: no game status to decide the campaign logo");
    return;
  }
  // The random number is drawn only in a campaign shift, since the first test short-circuits the
  // second.
  if (gameStatus->isONGCampaign && Random::value() < ONG_LOGO_PROBABILITY) ShowONGLogo();
}

void Container::ShowONGLogo() {
  // Set even when the logo cannot be drawn: the spreader carries the flag over when it swaps
  // the hanging container for its other-depth look.
  hasONGLogo = true;
  Transform* logo = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
  SpriteRenderer* renderer = logo ? logo->sceneObject().GetComponent<SpriteRenderer>() : nullptr;
  if (!renderer) {
    Log::Warning("Container '" + sceneObject().name() + "': no campaign logo sprite on its first child");
    return;
  }
  renderer->SetEnabled(true);
}

void Container::ApplyWeightColor() {
  // Classes start at 1 and colours at 0, so Heavy (3) reads entry 2. If only two colours are set,
  // the sprite keeps its old tint while the weight stays Heavy.
  const int index = static_cast<int>(weight) - 1;
  if (index < 0 || index >= static_cast<int>(weightColors.size())) {
    Log::Warning("Container '" + sceneObject().name() + "': no colour for weight class " +
                 std::to_string(static_cast<int>(weight)));
    return;
  }
  if (!spr) {
    Log::Warning("Container '" + sceneObject().name() + "': no sprite renderer to tint");
    return;
  }
  spr->color = weightColors[static_cast<size_t>(index)];
}

}  // namespace qs
