// Firmament: the sky dome that carries the sun and the moon. Its own transform is the dome's
// pivot; it turns with the hour of the day, and the stars come out by a density curve.
#pragma once

#include "platform/loop/routine.h"
#include "platform/render/animation_curve.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class GameEvent_GameInitialized;
class GameStatusSO;
class ParticleSystem;
class Transform;

class Firmament : public Component {
 public:
  ObjRef<Transform> sun;  // children of the dome; they turn with it
  ObjRef<Transform> moon;
  ObjRef<ParticleSystem> starsPS;
  AnimationCurve starsCurve;  // normalised day time 0..1 -> star density 0..1
  AnimationCurve apexCurve;   // normalised day time 0..1 -> the dome's turn, a fraction of a circle

  GameStatusSO* gameStatus = nullptr;  // from the game-initialised event

  void OnEnable() override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);

  // Sets the star rate and starts the stars, already out (prewarmed) at night.
  void InitializeStars();
  // Star emission rate for the current hour.
  void UpdateStars();
  // Turns the dome every frame until the shift ends, the stars following the hour.
  Routine PassOfTime();

  // The dome's angle in degrees about the viewing axis at a normalised day time.
  float DomeAngle(float normalizedDayTime) const;

 private:
  void SetDomeRotation();
};

}  // namespace qs
