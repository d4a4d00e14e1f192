// HarbourLights: the light of the hour on the harbour. Every frame it lights the foreground's
// sorting layers (ship, cargo, quay, crane, figures) and a few single pictures (the city) with
// the current timetable's light colour, dimmed under heavy cloud, and switches the lamps on as
// that light fails: lit pictures in place of dark ones, their glows faded in with the dark.
// The glows are on a layer it does not light, so they stay bright at night.
#pragma once

#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameEvent_GameInitialized;
class GameStatusSO;
class SpriteRenderer;

class HarbourLights : public Component {
 public:
  // A lamp's own picture: dark by day, lit once the lamps are on.
  struct Lamp {
    ObjRef<SpriteRenderer> renderer;
    SpriteRef dark;
    SpriteRef lit;
  };
  // Light a lamp throws (a halo, a pool on the ground, a beam): its alpha follows the lamps'
  // level up to `fullAlpha`; a blinking one (a warning beacon) is dimmed most of each second.
  struct Glow {
    ObjRef<SpriteRenderer> renderer;
    float fullAlpha = 1;
    bool blinks = false;
  };

  std::vector<std::string> litLayers;               // the sorting layers the light falls on
  std::vector<ObjRef<SpriteRenderer>> litPictures;  // pictures on other layers that take it too
  std::vector<Lamp> lamps;
  std::vector<Glow> glows;
  // The light's brightness (0..1) at which the lamps start to come on, and at which they are full.
  float LAMPS_ON_BELOW = 0.85f;
  float LAMPS_FULL_BELOW = 0.6f;

  GameStatusSO* gameStatus = nullptr;  // from the game-initialised event
  Color light = Color::white;          // this frame's light
  float lampLevel = 0;                 // 0 off .. 1 fully on

  void OnEnable() override;
  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  // After the clock has moved this frame.
  void LateUpdate() override;

  // The light on the harbour: the timetable's light at the shift's progress, greyer and dimmer
  // under heavy cover (by the sky's grey layer); white without a timetable.
  static Color LightOf(const GameStatusSO& status);
  // How far the lamps are on in this light: 0 at `on` brightness and above, 1 at `full` and below.
  static float LampLevel(const Color& light, float on, float full);
};

}  // namespace qs
