// The spreader's contacts: what it touched and how (graded by its LandingJudge), picking a
// container up and putting one down, the score events, and the recoil that gives the spreader
// back to the player after every contact. SpreaderFeedback plays out what the player sees.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "crane/container.h"
#include "crane/muffi_driver.h"
#include "crane/spreader.h"
#include "crane/spreader_feedback.h"
#include "data/player_profile_so.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "platform/tasks/main_thread_queue.h"
#include "ui/weight_level.h"

namespace qs {

namespace {

constexpr float kMaxShake = 0.5f;
constexpr float kRecoilDelay = 0.1f;
constexpr float kRecoilTime = 0.5f;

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
    case Container::Weight::Light: return WeightLevel::Levels::LEVEL_1;
    case Container::Weight::Medium: return WeightLevel::Levels::LEVEL_2;
    case Container::Weight::Heavy: return WeightLevel::Levels::LEVEL_3;
  }
  return WeightLevel::Levels::LEVEL_0;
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

  const LandingGrade grade = LandingJudge::Judge({
      .speed = s,
      .maxLandingSpeed = MAX_LANDING_SPEED(),
      .centeredAtBay = centeredAtBay,
      // A container set down where no trailer stands (the bare quay while one drives in or
      // out) lands hard on the concrete: it stays hanging, or the next trailer would drive
      // through it.
      .placeForCargo = !cargo || TakesCargo(other),
      .tries = tries,
  });
  if (grade == LandingGrade::Hit) {
    StartRoutine(ShakeCameraAndRecoil(shake));
    HitFeedback();
  } else if (cargo) {
    ReleaseCargoOn(other.transform(), grade);
  } else if (other.sceneObject().CompareTag("Cargo")) {
    PickupCargo(other.transform(), grade);
  } else {
    StartRoutine(ShakeCameraAndRecoil(shake));
  }
}

bool Spreader::TakesCargo(const Collider2D& surface) const {
  // Over the ship the deck and every stack take a container; over the quay only a trailer
  // does: its bed, or a container standing on it.
  if (spreaderDepth == SpreaderDepth::SpreaderOnShip) return true;
  return surface.GetComponentInParent<MuffiDriver>() != nullptr;
}

// The order of the feedback and the events is the order in which their listeners and effects
// draw from the shared random generator: a seeded game replays only if it stays as it is.
void Spreader::HitFeedback() {
  const glm::vec3 p = transform().position();
  // The particles burst where the load met something: under a hanging container, its bottom.
  const float y = cargo ? p.y - static_cast<float>(RoundToEven(CargoBounds(*cargo).size().y)) : p.y;
  if (feedback) feedback->PlayParticles(LandingGrade::Hit, spreaderDepth, {p.x, y});

  EventBus::Raise(GameEvent_Score::Of(LandingGrade::Hit, tries, p));
  EventBus::Raise(GameEvent_BadLanding());
  if (feedback) feedback->RaiseFX(LandingGrade::Hit, p);
  tries = SPENT_TRIES;
  if (feedback) feedback->RadioWarning();
}

void Spreader::PickupCargo(Transform& c, LandingGrade grade) {
  const float e = static_cast<float>(RoundToEven(CargoBounds(c).extents.y));
  cargo = &c;
  const glm::vec3 cp = c.position();
  SetSpreaderPosition({cp.x, cp.y + e});  // exactly on top of the container

  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  const bool scores = judge.ScoresPickUp(isLoading(), overShip);
  Log::Info("pick cargo score times: " + std::to_string(judge.pickCargoScoreTimes));
  MovementFeedback(grade, scores, cp.y - e);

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

void Spreader::ReleaseCargoOn(Transform& surface, LandingGrade grade) {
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
  const RaycastHit2D hit =
      Physics2D::Raycast({cp.x, cp.y}, {0.0f, -1.0f}, std::numeric_limits<float>::infinity(), GetCurrentLayerMask());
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

  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  const bool scores = judge.ScoresRelease(isLoading(), overShip);
  MovementFeedback(grade, scores, point.y);

  c.SetLocalPosition(rest);
  if (collider) collider->SetEnabled(true);
  cargo.reset();
  FitTriggerToCargo();

  StartRoutine(Recoil());
  if (weightLevel) weightLevel->currentLevel = WeightLevel::Levels::LEVEL_0;
  Log::Info(overShip ? "SpreaderOnShip" : "SpreaderOnMuffi");

  if (overShip) {
    EventBus::Raise(GameEvent_ActionOnShip());
    if (playerProfile && playerProfile->tutorialOn) EndTutorial();
    if (isHeavilyUnbalanced() && feedback) feedback->WarnAboutBalance();
  }
}

void Spreader::EndTutorial() {
  if (feedback) feedback->Radio("TutorialBalance2");
  playerProfile->tutorialOn = false;
  // Saving writes and syncs the file and its folder: never inside a physics step, where every
  // contact is handled. It runs with the frame's posted continuations, after the late updates.
  PlayerProfileSO* profile = playerProfile;
  MainThreadQueue::Post([profile] { profile->Save(); });
}

int Spreader::GetCurrentLayerMask() const {
  return LayerMask::GetMask({spreaderDepth == SpreaderDepth::SpreaderOnShip ? "Ship" : "Dock"});
}

void Spreader::MovementFeedback(LandingGrade grade, bool scoreUp, float visualFeedbackPosition) {
  const glm::vec3 p = transform().position();
  if (feedback) feedback->RaiseFX(grade, p);
  if (scoreUp) {
    EventBus::Raise(GameEvent_Score::Of(grade, tries, p));
    // The crowd cheers for points: a perfect landing that scores nothing (a container moved
    // again within one delivery) raises no cheer either.
    if (grade == LandingGrade::Perfect) EventBus::Raise(GameEvent_PerfectLanding());
  }
  if (feedback) feedback->PlayParticles(grade, spreaderDepth, {p.x, visualFeedbackPosition});
  tries = SPENT_TRIES;
}

Routine Spreader::ShakeCameraAndRecoil(float strength) {
  tries = SPENT_TRIES;
  if (feedback) {
    Routine shake = feedback->ShakeCamera(strength);
    co_await shake;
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
