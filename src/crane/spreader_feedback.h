// SpreaderFeedback: what the player sees and hears of the spreader's contacts and hints: the
// landing and hit particles of each depth, the effect presets, the camera shake, and the radio
// (hit warnings, the tutorial's hints, the balance warning). It sits beside the Spreader on its
// scene object; the spreader says what happened and when, this plays it out. Nothing here
// changes a score or the spreader's state.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/landing_grade.h"
#include "platform/device/log_once.h"
#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class ParticleSystem;
class RadioMessages;
enum class SpreaderDepth : int;
struct FXSO;

class SpreaderFeedback : public Component {
 public:
  // Scene references: the particles per grade and depth, and the effect presets.
  ObjRef<ParticleSystem> goodParticlesShip, dustParticlesShip, perfectParticlesShip, hitParticlesShip;
  ObjRef<ParticleSystem> dustParticlesMuffi, goodParticlesMuffi, perfectParticlesMuffi, hitParticlesMuffi;
  FXSO* spreaderHitFX = nullptr;
  FXSO* spreaderNormalLandingFX = nullptr;
  FXSO* spreaderGoodLandingFX = nullptr;
  FXSO* spreaderPerfectLandingFX = nullptr;
  // The scene's radio, found when this component is created.
  ObjRef<RadioMessages> radio;

  void Awake() override;

  // Raises the grade's effect preset at `at` (no rotation, no parent, scale 1).
  void RaiseFX(LandingGrade grade, glm::vec3 at);
  // Plays the grade's particles of `depth` at (x, y), keeping their own z.
  void PlayParticles(LandingGrade grade, SpreaderDepth depth, glm::vec2 at);
  // Shakes the main camera around where it stands for half a second, `strength` units at most
  // each way, and puts it back. Awaited inline by the spreader's own routine.
  Routine ShakeCamera(float strength);

  // After a hit: one time in three, one of the "CargoHit" messages.
  void RadioWarning();
  // The ship is heavily unbalanced: one time in two, the balance warning.
  void WarnAboutBalance();
  // The two hints of the tutorial's first visit over the ship, one after the other; ends once
  // both have been shown.
  Routine TutorialHints();
  // Starts the localised text of `key` on the radio without waiting for it.
  void Radio(const char* key);

 private:
  ParticleSystem* ParticlesOf(LandingGrade grade, SpreaderDepth depth) const;
  FXSO* FXOf(LandingGrade grade) const;
  bool HasRadio();

  LogOnce noRadio_;
  LogOnce noCamera_;
};

}  // namespace qs
