// The spreader's contacts: hit or landing, picking a container up and putting one down, the
// grades and score events, the feedback (particles, effects, camera shake, radio) and the
// recoil that gives the spreader back to the player after every contact.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/tweening_extension_methods.h"
#include "crane/container.h"
#include "crane/muffi_driver.h"
#include "crane/spreader.h"
#include "data/player_profile_so.h"
#include "effects/fx_extensions.h"
#include "platform/content/localization.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "ui/radio_messages.h"
#include "ui/weight_level.h"

namespace qs {

namespace {

namespace T = TweeningExtensionMethods;

constexpr float kMaxShake = 0.5f;
constexpr float kShakeTime = 0.5f;
constexpr float kRecoilDelay = 0.1f;
constexpr float kRecoilTime = 0.5f;
constexpr float kCargoHitRadioChance = 0.33f;
constexpr int kCargoHitMessages = 5;
constexpr float kBalanceWarningChance = 0.5f;

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// The drawn box of a container: its own sprite renderer, else its collider.
Bounds CargoBounds(const Transform& c) {
  if (auto* r = c.sceneObject().GetComponent<SpriteRenderer>()) return r->bounds();
  if (auto* col = c.sceneObject().GetComponent<Collider2D>()) return col->bounds();
  return {c.position(), glm::vec3(0.0f)};
}

// The box a container fills for contacts: its collider, else its picture.
Bounds CargoContactBounds(const Transform& c) {
  if (auto* col = c.sceneObject().GetComponent<Collider2D>()) return col->bounds();
  return CargoBounds(c);
}

WeightLevel::Levels LevelFor(const Container* c) {
  if (!c) return WeightLevel::Levels::LEVEL_0;
  switch (c->weight) {
    case Container::Weight::Light:
      return WeightLevel::Levels::LEVEL_1;
    case Container::Weight::Medium:
      return WeightLevel::Levels::LEVEL_2;
    case Container::Weight::Heavy:
      return WeightLevel::Levels::LEVEL_3;
  }
  return WeightLevel::Levels::LEVEL_0;
}

void PlayAt(ParticleSystem* ps, float x, float y) {
  if (!ps) return;
  Transform& t = ps->transform();
  t.SetPosition({x, y, t.position().z});
  ps->Play();
}

}  // namespace

void Spreader::OnTriggerEnter2D(Collider2D& other) {
  // The hanging container is a child of this body, so its collider never touches the trigger
  // here; its contacts with other triggers are reported to this body too, but the trigger
  // covers the container anyway, and the first report of a contact ends `Moving`.
  if (spreaderStatus != SpreaderStatus::Moving) return;
  CheckSpreaderCollision(other);
}

void Spreader::CheckSpreaderCollision(Collider2D& other) {
  StopMotor();
  spreaderStatus = SpreaderStatus::Landing;
  const float s = glm::length(transform().position() - oldPosition);
  const float shake = std::min(std::abs(10.0f * s), kMaxShake);

  // A container set down where no trailer stands (the bare quay while one drives in or out)
  // lands hard on the concrete: it stays hanging, or the next trailer would drive through it.
  const bool noPlaceForCargo = cargo && !TakesCargo(other);
  if (s > MAX_LANDING_SPEED() || !centeredAtBay || noPlaceForCargo) {
    StartRoutine(ShakeCamera(shake));
    HitFeedback();
  } else if (cargo) {
    ReleaseCargoOn(other.transform());
  } else if (other.sceneObject().CompareTag("Cargo")) {
    PickupCargo(other.transform());
  } else {
    StartRoutine(ShakeCamera(shake));
  }
}

bool Spreader::TakesCargo(const Collider2D& surface) const {
  // Over the ship the deck and every stack take a container; over the quay only a trailer
  // does: its bed, or a container standing on it.
  if (spreaderDepth == SpreaderDepth::SpreaderOnShip) return true;
  return surface.GetComponentInParent<MuffiDriver>() != nullptr;
}

void Spreader::HitFeedback() {
  const glm::vec3 p = transform().position();
  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  const float y = cargo ? p.y - static_cast<float>(RoundToEven(CargoBounds(*cargo).size().y)) : p.y;
  PlayAt(overShip ? hitParticlesShip.get() : hitParticlesMuffi.get(), p.x, y);

  EventBus::Raise(GameEvent_Score(HIT_TRIES, HIT_POINTS, p));
  EventBus::Raise(GameEvent_BadLanding());
  ExtensionMethods::RaiseFX(spreaderHitFX, p, kNoRotation, nullptr, 1.0f);
  tries = SPENT_TRIES;
  RadioWarning();
}

void Spreader::RadioWarning() {
  if (Random::value() >= kCargoHitRadioChance) return;
  StartRadio(("CargoHit" + std::to_string(Random::Range(0, kCargoHitMessages))).c_str());
}

void Spreader::StartRadio(const char* key) {
  if (!radio) {
    if (!warnedNoRadio) Log::Warning("Spreader: no RadioMessages in the scene; radio hints are not sent");
    warnedNoRadio = true;
    return;
  }
  StartRoutine(radio->MessageFromRadio(Localization::Text(key)));
}

void Spreader::PickupCargo(Transform& c) {
  const float e = static_cast<float>(RoundToEven(CargoBounds(c).extents.y));
  cargo = &c;
  const glm::vec3 cp = c.position();
  SetSpreaderPosition({cp.x, cp.y + e});  // exactly on top of the container

  const bool loading = !gameStatus || gameStatus->gameGoal == GameStatusSO::GameGoal::LoadingCargo;
  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  const bool delivery = loading ? !overShip : overShip;
  if (delivery) ++pickCargoScoreTimes;
  Log::Info("pick cargo score times: " + std::to_string(pickCargoScoreTimes));
  MovementFeedback(delivery && pickCargoScoreTimes < 2, cp.y - e);

  // Hung under the spreader, the container becomes one more collider of the spreader's body,
  // and the colliders of one body never touch each other: its collider stays enabled (the
  // trailer and the ship still see it as cargo) without ever hitting the trigger it hangs from.
  // The trigger grows over it instead, so whatever the container reaches, the spreader reaches.
  const glm::vec3 sp = transform().position();
  c.SetPosition({sp.x, sp.y - e, cp.z});
  c.SetParent(&transform(), true);
  FitTriggerToCargo();

  container = c.sceneObject().GetComponent<Container>();
  if (!container) Log::Warning("Spreader: the cargo '" + c.sceneObject().name() + "' has no Container");
  if (weightLevel) weightLevel->currentLevel = LevelFor(container.get());

  if (overShip) EventBus::Raise(GameEvent_ActionOnShip());
  StartRoutine(Recoil());
}

void Spreader::ReleaseCargoOn(Transform& surface) {
  Transform& c = *cargo;
  if (transform().position().y > MAX_CONTAINER_COLUMN_HEIGHT) {
    // The column is full: nothing is put down, the spreader bounces up.
    StartRoutine(Recoil());
    return;
  }

  // Off while the ray looks down from its middle, or the ray would find the container itself.
  Collider2D* collider = c.sceneObject().GetComponent<Collider2D>();
  if (collider) collider->SetEnabled(false);
  const glm::vec3 cp = c.position();
  const RaycastHit2D hit = Physics2D::Raycast({cp.x, cp.y}, {0.0f, -1.0f}, std::numeric_limits<float>::infinity(),
                                              GetCurrentLayerMask());
  if (!hit) {
    Log::Error("There MUST be something down there!");
    // Abandoned: the container stays attached and solid, and the spreader drives again.
    if (collider) collider->SetEnabled(true);
    StartRoutine(Recoil());
    return;
  }

  const float h = CargoBounds(c).extents.y;
  const glm::vec2 point = hit.point;
  // A container put on a container joins the holder of the one below it.
  Transform* parent = surface.sceneObject().CompareTag("Cargo") ? surface.parent() : &surface;
  c.SetParent(parent, true);
  glm::vec3 rest(cp.x, point.y + h, cp.z);
  if (parent) rest -= parent->position();
  rest.y = static_cast<float>(RoundToEven(rest.y));

  const bool loading = !gameStatus || gameStatus->gameGoal == GameStatusSO::GameGoal::LoadingCargo;
  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  const bool delivery = loading ? overShip : !overShip;
  if (delivery) ++releaseCargoScoreTimes;
  MovementFeedback(delivery && releaseCargoScoreTimes < 2, point.y);

  c.SetLocalPosition(rest);
  if (collider) collider->SetEnabled(true);
  cargo.reset();
  FitTriggerToCargo();

  StartRoutine(Recoil());
  if (weightLevel) weightLevel->currentLevel = WeightLevel::Levels::LEVEL_0;
  Log::Info(overShip ? "SpreaderOnShip" : "SpreaderOnMuffi");

  if (overShip) {
    EventBus::Raise(GameEvent_ActionOnShip());
    if (playerProfile && playerProfile->tutorialOn) {
      StartRadio("TutorialBalance2");
      playerProfile->tutorialOn = false;
      playerProfile->Save();
    }
    WarnAboutBalanceIfNeeded();
  }
}

int Spreader::GetCurrentLayerMask() const {
  return LayerMask::GetMask({spreaderDepth == SpreaderDepth::SpreaderOnShip ? "Ship" : "Dock"});
}

void Spreader::MovementFeedback(bool scoreUp, float visualFeedbackPosition) {
  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  int points = NORMAL_LANDING_POINTS;
  FXSO* fx = spreaderNormalLandingFX;
  ParticleSystem* particles = overShip ? dustParticlesShip.get() : dustParticlesMuffi.get();
  if (tries == 1) {
    points = PERFECT_LANDING_POINTS;
    fx = spreaderPerfectLandingFX;
    particles = overShip ? perfectParticlesShip.get() : perfectParticlesMuffi.get();
  } else if (tries == 2) {
    points = GOOD_LANDING_POINTS;
    fx = spreaderGoodLandingFX;
    particles = overShip ? goodParticlesShip.get() : goodParticlesMuffi.get();
  }

  const glm::vec3 p = transform().position();
  ExtensionMethods::RaiseFX(fx, p, kNoRotation, nullptr, 1.0f);
  if (scoreUp) {
    EventBus::Raise(GameEvent_Score(tries, points, p));
    // The crowd cheers for points: a perfect landing that scores nothing (a container moved
    // again within one delivery) raises no cheer either.
    if (tries == 1) EventBus::Raise(GameEvent_PerfectLanding());
  }
  PlayAt(particles, p.x, visualFeedbackPosition);
  tries = SPENT_TRIES;
}

void Spreader::WarnAboutBalanceIfNeeded() {
  if (isHeavilyUnbalanced() && Random::value() < kBalanceWarningChance) StartRadio("TutorialBalance3");
}

Routine Spreader::ShakeCamera(float strength) {
  tries = SPENT_TRIES;
  ObjRef<Camera> camera = Camera::main();
  if (camera) {
    const glm::vec3 pivot = camera->transform().position();
    Routine shake = T::Tween01(
        this,
        [camera, pivot, strength](float) {
          if (camera) camera->transform().SetPosition(pivot + Random::insideUnitSphere() * strength * 2.0f);
        },
        kShakeTime);
    co_await shake;
    if (camera) camera->transform().SetPosition(pivot);
  } else if (!warnedNoCamera) {
    warnedNoCamera = true;
    Log::Warning("Spreader: no main camera to shake");
  }
  Routine recoil = Recoil();
  co_await recoil;
}

Routine Spreader::Recoil() {
  if (spreaderStatus == SpreaderStatus::Unavailable) co_return;
  co_await WaitSeconds(kRecoilDelay);
  const glm::vec3 p = transform().position();
  const glm::vec3 target(p.x, std::min(p.y + HIT_RECOVER_DISTANCE, REST_POSITION_ON_SHIP.y - 1), p.z);
  float elapsed = 0;
  while (elapsed < kRecoilTime && !waitingForShipToDock) {
    elapsed += Time::deltaTime();
    transform().SetPosition(glm::mix(transform().position(), target, std::min(elapsed / kRecoilTime, 1.0f)));
    co_await NextFrame{};
  }
  if (spreaderStatus == SpreaderStatus::Unavailable) co_return;
  const glm::vec3 q = transform().position();
  SetSpreaderPosition({q.x, q.y});
  spreaderStatus = SpreaderStatus::Moving;
}

void Spreader::ReparentCargo(SpreaderDepth depth) {
  if (!cargo) return;
  const bool toShip = depth == SpreaderDepth::SpreaderOnShip;
  const Template& look = toShip ? containerTemplate : bigContainerTemplate;
  if (!look) {
    Log::Error(std::string("Spreader: no container template for the ") + (toShip ? "ship" : "trailer"));
    return;
  }
  SetDepthLayer(depth);

  SceneObject& fresh = look.Instantiate(&transform());
  SceneObject& old = cargo->sceneObject();
  auto* oldSprite = old.GetComponent<SpriteRenderer>();
  auto* freshSprite = fresh.GetComponent<SpriteRenderer>();
  if (oldSprite && freshSprite) freshSprite->color = oldSprite->color;
  const Container* oldContainer = old.GetComponent<Container>();
  const bool logo = oldContainer && oldContainer->hasONGLogo;
  const Container::Weight weight = oldContainer ? oldContainer->weight : Container::Weight::Light;
  // Out of every contact and ray at once, not only at the end of the frame.
  old.SetActive(false);
  Destroy(&old);

  cargo = &fresh.transform();
  fresh.transform().SetLocalPosition({0.0f, -CargoBounds(fresh.transform()).extents.y, 0.0f});
  container = fresh.GetComponent<Container>();
  if (container) {
    if (logo) container->ShowONGLogo();
    if (oldContainer) container->SetWeight(weight);
  }
  FitTriggerToCargo();
}

void Spreader::SetCargoDepth() {
  if (!cargo) return;
  const glm::vec3 p = cargo->position();
  cargo->SetPosition({p.x, p.y, -p.x});  // containers further right are drawn in front
}

void Spreader::FitTriggerToCargo() {
  if (!trigger) return;
  trigger->size = emptyTriggerSize;
  trigger->offset = emptyTriggerOffset;
  if (!cargo) return;
  // The union of the trigger's own box and the hanging container, in the spreader's frame
  // (the spreader never turns; its scale divides out).
  const glm::vec3 sp = transform().position();
  glm::vec3 scale = glm::abs(transform().lossyScale());
  if (scale.x == 0 || scale.y == 0) return;
  const Bounds b = CargoContactBounds(*cargo);
  glm::vec2 lo = (glm::vec2(b.min()) - glm::vec2(sp)) / glm::vec2(scale);
  glm::vec2 hi = (glm::vec2(b.max()) - glm::vec2(sp)) / glm::vec2(scale);
  lo = glm::min(lo, emptyTriggerOffset - emptyTriggerSize * 0.5f);
  hi = glm::max(hi, emptyTriggerOffset + emptyTriggerSize * 0.5f);
  trigger->offset = (lo + hi) * 0.5f;
  trigger->size = hi - lo;
}

}  // namespace qs
