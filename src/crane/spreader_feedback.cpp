/*
 * Plays out a contact: the grade picks the effect preset, and grade with depth picks the particle
 * system, both from scene references. Radio lines pass through HasRadio, which relies on the
 * reference that Awake looks up; without a radio or a main camera the cue is dropped with a
 * warning. The shake and the tutorial hints are routines that span frames, so their caller can
 * wait for them.
 */
#include "crane/spreader_feedback.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "core/tweening_extension_methods.h"
#include "crane/spreader.h"
#include "effects/fx_extensions.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/scene/transform.h"
#include "ui/radio_messages.h"

namespace qs {

namespace {

namespace T = TweeningExtensionMethods;

constexpr float kShakeTime = 0.5f;
constexpr float kCargoHitRadioChance = 0.33f;
constexpr int kCargoHitMessages = 5;
constexpr float kBalanceWarningChance = 0.5f;

// The glm constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

void SpreaderFeedback::Awake() { radio = FindObjectOfType<RadioMessages>(); }

void SpreaderFeedback::RaiseFX(LandingGrade grade, glm::vec3 at) {
  ExtensionMethods::RaiseFX(FXOf(grade), at, kNoRotation, nullptr, 1.0f);
}

void SpreaderFeedback::PlayParticles(LandingGrade grade, SpreaderDepth depth, glm::vec2 at) {
  ParticleSystem* ps = ParticlesOf(grade, depth);
  if (!ps) return;
  Transform& t = ps->transform();
  t.SetPosition({at.x, at.y, t.position().z});
  ps->Play();
}

Routine SpreaderFeedback::ShakeCamera(float strength) {
  ObjRef<Camera> camera = Camera::main();
  if (!camera) {
    noCamera_.Warning("SpreaderFeedback: no main camera to shake");
    co_return;
  }
  const glm::vec3 pivot = camera->transform().position();
  Routine shake = T::Tween01(
      this,
      [camera, pivot, strength](float) {
        // Each offset starts from the saved pivot, not from the camera's current place, so the
        // shake can't drift. The reference is tested again because the camera may go away between
        // frames.
        if (camera) camera->transform().SetPosition(pivot + Random::insideUnitSphere() * strength * 2.0f);
      },
      kShakeTime);
  co_await shake;
  // The tween's last step leaves a random offset behind.
  if (camera) camera->transform().SetPosition(pivot);
}

void SpreaderFeedback::RadioWarning() {
  // Drawn before the check for a radio, so a scene without one uses up the same random numbers. A
  // value of 0.5 ends here after one draw; 0.2 goes on to a second that picks the message.
  if (Random::value() >= kCargoHitRadioChance) return;
  Radio(("CargoHit" + std::to_string(Random::Range(0, kCargoHitMessages))).c_str());
}

void SpreaderFeedback::WarnAboutBalance() {
  if (Random::value() < kBalanceWarningChance) Radio("TutorialBalance3");
}

Routine SpreaderFeedback::TutorialHints() {
  if (!HasRadio()) co_return;
  Routine horizontal = radio->MessageFromRadio(Localization::Text("TutorialHorizontal"));
  co_await horizontal;
  // Requested only after the first hint has ended, so the two don't overlap.
  Routine balance = radio->MessageFromRadio(Localization::Text("TutorialBalance1"));
  co_await balance;
}

void SpreaderFeedback::Radio(const char* key) {
  if (HasRadio()) StartRoutine(radio->MessageFromRadio(Localization::Text(key)));
}

bool SpreaderFeedback::HasRadio() {
  if (radio) return true;
  noRadio_.Warning("SpreaderFeedback: no RadioMessages in the scene; radio hints are not sent");
  return false;
}

ParticleSystem* SpreaderFeedback::ParticlesOf(LandingGrade grade, SpreaderDepth depth) const {
  // Any depth other than the ship uses the Muffi set.
  const bool ship = depth == SpreaderDepth::SpreaderOnShip;
  switch (grade) {
    case LandingGrade::Perfect: return (ship ? perfectParticlesShip : perfectParticlesMuffi).get();
    case LandingGrade::Good: return (ship ? goodParticlesShip : goodParticlesMuffi).get();
    case LandingGrade::Normal: return (ship ? dustParticlesShip : dustParticlesMuffi).get();
    case LandingGrade::Hit: return (ship ? hitParticlesShip : hitParticlesMuffi).get();
  }
  return nullptr;
}

FXSO* SpreaderFeedback::FXOf(LandingGrade grade) const {
  switch (grade) {
    case LandingGrade::Perfect: return spreaderPerfectLandingFX;
    case LandingGrade::Good: return spreaderGoodLandingFX;
    case LandingGrade::Normal: return spreaderNormalLandingFX;
    case LandingGrade::Hit: return spreaderHitFX;
  }
  return nullptr;
}

}  // namespace qs
