// TouchdownCue: the spreader's landing lamp. While the player lowers the spreader it says
// whether the descent is slow enough to touch down without a hit: a round tick while the last
// physics step was no faster than the landing limit (and, over the ship, the spreader is on a
// bay), a downward warning triangle while it was faster. The two differ in shape, so the cue
// reads without colour, and it shows the same whatever drives the spreader (keys, swipes,
// pads, the autopilot). Hidden while the spreader is not coming down under the player's hand.
#pragma once

#include <glm/vec2.hpp>

#include "platform/render/sprite.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Spreader;
class SpriteRenderer;

class TouchdownCue : public Component {
 public:
  enum class Cue { Hidden = 0, SlowEnough = 1, TooFast = 2 };

  ObjRef<Spreader> spreader;
  ObjRef<SpriteRenderer> lamp;  // on its own object, moved beside the spreader
  SpriteRef slowEnough;
  SpriteRef tooFast;
  glm::vec2 offsetOverShip{12.0f, 3.0f};  // from the spreader's position, by its look
  glm::vec2 offsetOverTrailer{21.0f, 5.0f};

  Cue cue = Cue::Hidden;

  // The cue for a step that moved the spreader by `step` (world units), against the landing
  // limit per step; `onBay` is false over the ship between bays.
  static Cue Judge(glm::vec2 step, float landingLimit, bool onBay);

  // After the physics steps of the frame.
  void LateUpdate() override;
};

}  // namespace qs
