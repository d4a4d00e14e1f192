/*
 * Derives one light colour per frame from the game status and reuses it for everything it touches:
 * layer tints, single pictures, and the lamp level worked out from its brightness. That level then
 * picks the lamp sprites and scales the glows. Nothing changes until the game-initialised event
 * has delivered a status.
 */
#include "scenery/harbour_lights.h"

#include <algorithm>
#include <cmath>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "platform/loop/clock.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "scenery/climate.h"

namespace qs {

namespace {
// Under the heaviest grey the harbour gets this share of the hour's light, half greyed.
constexpr float kDimmestUnderCloud = 0.8f;
constexpr float kBlinkPeriod = 1.6f;
constexpr float kBlinkOn = 0.9f;
constexpr float kBlinkOffAlpha = 0.15f;

float Brightness(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
}  // namespace

void HarbourLights::OnEnable() { ListenWhileEnabled(this, &HarbourLights::HandleGameInitialized); }

void HarbourLights::HandleGameInitialized(const GameEvent_GameInitialized& e) { gameStatus = e.gameStatus; }

Color HarbourLights::LightOf(const GameStatusSO& status) {
  if (!status.timetable) return Color::white;
  const float t = std::clamp(status.normalizedGameTime(), 0.0f, 1.0f);
  Color c = status.timetable->lightColor.Evaluate(t).WithAlpha(1);
  const float cover = Climate::OvercastAlpha(status.weather) / 0.9f;  // 0 .. 1
  if (cover > 0) {
    const float grey = Brightness(c);
    // Full cover moves the colour halfway to its own grey and scales it by 0.8; half cover moves
    // it a quarter of the way and scales it by 0.9.
    c = Color::Lerp(c, Color(grey, grey, grey), 0.5f * cover) * std::lerp(1.0f, kDimmestUnderCloud, cover);
    c.a = 1;
  }
  return c;
}

float HarbourLights::LampLevel(const Color& c, float on, float full) {
  // With equal or reversed thresholds the ramp below would divide by zero or run backwards, so the
  // lamps switch at `on` in one step.
  if (on <= full) return Brightness(c) < on ? 1.0f : 0.0f;
  // With 0.85 and 0.6, a brightness of 0.725 gives level 0.5.
  return std::clamp((on - Brightness(c)) / (on - full), 0.0f, 1.0f);
}

void HarbourLights::LateUpdate() {
  if (!gameStatus) return;
  light = LightOf(*gameStatus);
  lampLevel = LampLevel(light, LAMPS_ON_BELOW, LAMPS_FULL_BELOW);
  if (RenderSystem* rs = RenderSystem::Current()) {
    for (const std::string& layer : litLayers) rs->SetLayerTint(layer, light);
  }
  for (const ObjRef<SpriteRenderer>& p : litPictures) {
    if (p) p->color = light.WithAlpha(p->color.a);
  }
  for (const Lamp& lamp : lamps) {
    // The lit sprite appears at the first level above zero, while the glows are still faint.
    if (lamp.renderer) lamp.renderer->sprite = lampLevel > 0 ? lamp.lit : lamp.dark;
  }
  const bool blinkOn = std::fmod(Time::time(), kBlinkPeriod) < kBlinkOn;
  for (const Glow& glow : glows) {
    if (!glow.renderer) continue;
    // In each 1.6 s period a blinking glow has 0.9 s at full strength, then 0.7 s at 0.15 of it.
    const float blink = glow.blinks && !blinkOn ? kBlinkOffAlpha : 1.0f;
    glow.renderer->color.a = glow.fullAlpha * lampLevel * blink;
  }
}

}  // namespace qs
