// The spreader's life and motion: event handlers, the physics-step integration, the depth
// transitions and the wait while a full ship is replaced. Contacts are in spreader_landing.cpp.
#include "crane/spreader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/penner_animation.h"
#include "core/scoped_listener.h"
#include "core/tweening_extension_methods.h"
#include "crane/spreader_feedback.h"
#include "data/player_profile_so.h"
#include "data/weather_so.h"
#include "input/user_input.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/loop/runtime.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/physics/layers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {

namespace {

namespace T = TweeningExtensionMethods;

// Seconds for the two halves of a depth change, whatever the distance.
constexpr float kLiftTime = 0.5f;
constexpr float kLowerTime = 0.5f;
// Makes the lift for a departing ship take longer from lower down: 100 units last one second.
constexpr float kApartSecondsPerUnit = 0.01f;
// Starting distance of the bay search; a bay at least this far away is not found.
constexpr float kFarthestBay = 99999.0f;
// The motor is stopped only once its volume has faded below this, so the sound is not cut off
// while the spreader still glides.
constexpr float kMotorSilence = 0.05f;
// Per second: with a step of 0.02 s the factor is 1 and the volume reaches its target at once,
// with shorter steps it lags behind.
constexpr float kMotorFollowRate = 50.0f;
constexpr float kCentringReach = 5.0f;  // auto-centring speed limit: offset / 5 per step
constexpr float kBrakingReach = 10.0f;  // end braking: distance / 10 per step
constexpr float kDownAcceleration = 5.0f;
constexpr float kUpAcceleration = 10.0f;
constexpr float kRestApproach = 10.0f;  // rising toward the rest height: h / 10 per step
constexpr float kDrag = 3.0f;
constexpr float kDryCoasting = 0.85f;
constexpr float kRainCoasting = 0.95f;
// Multiplies the speed in every rising step, so the gain builds up from step to step.
constexpr float kRiseBoost = 1.1f;

// The engine's sign: zero counts as positive.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }

float GameSpeed(const GameStatusSO* status) { return status ? status->gameSpeed : 1.0f; }

const char* LayerName(SpreaderDepth depth) { return depth == SpreaderDepth::SpreaderOnShip ? "Ship" : "Dock"; }

}  // namespace

float Spreader::MAX_HORIZONTAL_SPEED() const { return baseMaxHorizontalSpeed * GameSpeed(gameStatus); }
float Spreader::MAX_VERTICAL_SPEED() const { return baseMaxVerticalSpeed * GameSpeed(gameStatus); }
float Spreader::MAX_LANDING_SPEED() const { return baseMaxVerticalSpeed * 0.4f * GameSpeed(gameStatus); }
float Spreader::HORIZONTAL_ACCELERATION() const { return baseHorizontalAcceleration * GameSpeed(gameStatus); }
// Stays the same at every game speed; for vertical motion the game speed changes only the limits.
float Spreader::VERTICAL_ACCELERATION() const { return baseVerticalAcceleration; }

void Spreader::Awake() {
  userInput = FindObjectOfType<UserInput>();
  feedback = GetComponent<SpreaderFeedback>();
  if (!feedback) Log::Warning("Spreader: no SpreaderFeedback beside it; contacts score but show nothing");
  if (bayReferences && bayReferences->childCount() > 0) {
    minAllowedX = bayReferences->GetChild(0)->localPosition().x;
    maxAllowedX = bayReferences->GetChild(bayReferences->childCount() - 1)->localPosition().x;
  } else {
    Log::Warning("Spreader: no bay references; it cannot move over the ship");
  }
  std::vector<BoxCollider2D*> boxes;
  sceneObject().GetComponents(boxes);
  for (BoxCollider2D* box : boxes) {
    if (box->isTrigger) {
      // The first trigger box is taken and its authored size kept, because the box is changed to
      // fit a hanging container and must be restored afterwards.
      trigger = box;
      emptyTriggerSize = box->size;
      emptyTriggerOffset = box->offset;
      break;
    }
  }
  if (!trigger) Log::Warning("Spreader: no trigger BoxCollider2D; it will touch nothing");
  // Position and old position must start equal: their difference is read as velocity, and a gap
  // would fling the spreader away in its first step.
  oldPosition = transform().position();
}

void Spreader::OnEnable() {
  ListenWhileEnabled(this, &Spreader::HandleGameInitialized, &Spreader::HandleGameStart, &Spreader::HandleGameOver,
                     &Spreader::HandleShipIsFull, &Spreader::HandleShipIsDocked);
}

void Spreader::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  gameStatus = e.gameStatus;
  playerProfile = e.playerProfile;
  oldPosition = transform().position();
  // No input is taken until the game start event arrives and its depth transition has finished.
  spreaderStatus = SpreaderStatus::Unavailable;
  gameOver = false;
  const bool unloading = gameStatus && gameStatus->gameGoal == GameStatusSO::GameGoal::UnloadingCargo;
  spreaderDepth = unloading ? SpreaderDepth::SpreaderOnMuffi : SpreaderDepth::SpreaderOnShip;
}

void Spreader::HandleGameStart(const GameEvent_GameStart&) {
  spreaderStatus = SpreaderStatus::Moving;
  // Every game begins over the trailer: the transition goes to the other depth.
  spreaderDepth = SpreaderDepth::SpreaderOnShip;
  StartRoutine(DepthTransition());
}

void Spreader::HandleGameOver(const GameEvent_GameOver&) {
  spreaderStatus = SpreaderStatus::Unavailable;
  // A depth change or ship wait already running checks this flag at its end and then keeps the
  // spreader Unavailable.
  gameOver = true;
}

void Spreader::HandleShipIsFull(const GameEvent_ShipIsFull&) { StartRoutine(MoveSpreaderApart()); }

// Releases MoveSpreaderApart, which waits at the top for this flag.
void Spreader::HandleShipIsDocked(const GameEvent_ShipDocked&) { waitingForShipToDock = false; }

void Spreader::FixedUpdate() {
  if (spreaderStatus == SpreaderStatus::Unavailable) return;
  if (spreaderStatus == SpreaderStatus::Moving) MoveSpreader();
  if (engine) {
    // After the move oldPosition holds the place before it, so this is the step's displacement;
    // one unit or more per step means full volume.
    const float target = std::min(glm::length(oldPosition - transform().position()), 1.0f);
    const float k = std::clamp(Time::fixedDeltaTime() * kMotorFollowRate, 0.0f, 1.0f);
    engine->volume = glm::mix(engine->volume, target, k);
  }
}

float Spreader::InputAxis(int axis) {
  // Looked up again when the reference is empty, so an input component that appears after Awake is
  // still picked up.
  if (!userInput) {
    userInput = FindObjectOfType<UserInput>();
    if (!userInput) {
      noInput_.Warning("Spreader: no UserInput in the scene; it gets no input");
      return 0;
    }
  }
  return userInput->userInputVector[axis];
}

// Position-based integration: velocity is the last displacement, and the next position adds it and
// the acceleration times dt. Whatever moves the spreader outside this scheme must also set
// oldPosition, or the jump comes back as speed in the next step.
void Spreader::MoveSpreader() {
  const float dt = Time::fixedDeltaTime();
  Transform& t = transform();
  glm::vec3 p = t.position();
  // The last step's displacement stands for the velocity, in units per step.
  glm::vec3 v = p - oldPosition;
  // Limits the magnitude and keeps the direction; the limits are in units per step, so dt does not
  // appear.
  v.x = Sign(v.x) * std::min(std::abs(v.x), MAX_HORIZONTAL_SPEED());
  v.y = Sign(v.y) * std::min(std::abs(v.y), MAX_VERTICAL_SPEED());
  glm::vec2 a(0.0f);

  const glm::vec3 bay = FindClosestBay();
  const float offset = bay.x - p.x;
  const bool overShip = spreaderDepth == SpreaderDepth::SpreaderOnShip;
  // Over the trailer there are no bays to line up with, so vertical motion is open at all times.
  centeredAtBay = std::abs(offset) < SNAP_TO_BAY_OFFSET || !overShip;

  if (overShip) HorizontalMovement(v, a, offset, p, dt);

  if (centeredAtBay) {
    // HorizontalMovement sets exactly zero once the spreader is centred without input. The last
    // bit of offset, under 0.1, is then removed by placing it right on the bay.
    if (v.x == 0) {
      p = t.position();
      t.SetPosition({overShip ? bay.x : 0.0f, p.y, p.z});
    }
    VerticalMovement(v, a, t.position(), dt);
  } else {
    v.y = 0;  // no vertical motion away from a bay
  }

  // Read after the snaps to bay or rest height, so their small jumps do not count as velocity in
  // the next step.
  oldPosition = t.position();
  t.SetPosition(oldPosition + glm::vec3(v.x + a.x * dt, v.y + a.y * dt, 0.0f));
  if (cargo) SetCargoDepth();
}

glm::vec3 Spreader::FindClosestBay() const {
  // The origin is the answer when there are no bays. Distances are measured in world space and
  // include the height, so bays at equal height and depth are ranked by x alone.
  glm::vec3 closest(0.0f);
  if (!bayReferences) return closest;
  const glm::vec3 p = transform().position();
  float best = kFarthestBay;
  for (Transform* bay : bayReferences->children()) {
    const glm::vec3 b = bay->position();
    const float d = glm::distance(b, p);
    if (d < best) {
      best = d;
      closest = b;
    }
  }
  return closest;
}

// Changes velocity and acceleration in place and leaves the moving to MoveSpreader. Without input
// it glides to the nearest bay, otherwise it drives the way the player pushes.
void Spreader::HorizontalMovement(glm::vec3& v, glm::vec2& a, float offset, glm::vec3 p, float dt) {
  const float x = InputAxis(0);
  if (x == 0) {
    // Auto-centring: glide to the nearest bay, slowing down as it comes close.
    a.x = (offset > 0 ? 1.0f : -1.0f) * HORIZONTAL_ACCELERATION();
    // Both acceleration and speed shrink with the distance left: 2 units from the bay the speed
    // limit is 0.4 per step, so the spreader settles instead of swinging past.
    const float limit = std::abs(offset) / kCentringReach;
    a.x = Sign(a.x) * std::min(std::abs(a.x), limit);
    v.x = Sign(v.x) * std::min(std::abs(v.x), limit);
    if (centeredAtBay) v.x = 0;
    if (engine && engine->volume < kMotorSilence) engine->Stop();
    return;
  }
  // Wind pushes only while the player drives sideways; the centring branch has already returned.
  if (gameStatus && gameStatus->weather) {
    const WeatherSO& w = *gameStatus->weather;
    v.x += w.normalizedWindSpeed() * static_cast<float>(w.windDirection) * dt;
  }
  a.x = Sign(x) * HORIZONTAL_ACCELERATION();
  // Braking toward the end of the bay row it moves to: it can never pass the first or last bay.
  const float end = x < 0 ? minAllowedX : maxAllowedX;
  // Thirty units before the last bay the limit is 3 per step, and at the bay itself it is 0.
  const float limit = std::abs(end - p.x) / kBrakingReach;
  a.x = Sign(x) * std::min(std::abs(a.x), limit);
  v.x = Sign(v.x) * std::min(std::abs(v.x), limit);
  // Play is called only when the clip changes or has stopped, since calling it in every step would
  // keep restarting the sound.
  if (engine && (engine->clip != spreaderHorizontalClip || !engine->isPlaying())) {
    engine->clip = spreaderHorizontalClip;
    engine->Play();
  }
}

void Spreader::VerticalMovement(glm::vec3& v, glm::vec2& a, glm::vec3 p, float dt) {
  // The profile's inversion is applied to a copy: the input component's vector stays as read,
  // so two physics steps in one frame cannot flip it back.
  float y = InputAxis(1);
  if (playerProfile && playerProfile->invertYAxisOn) y = -y;
  // Counts the change from no input to down, so a held key is one try however long it lasts.
  if (lastUserInputVector.y == 0 && y < 0) ++tries;
  lastUserInputVector = glm::vec3(InputAxis(0), y, 0.0f);

  const glm::vec3 rest = GetRestPosition();
  const float h = std::abs(rest.y - p.y);
  const bool stop = MustStopAtRestPosition();
  // Speed limit near the rest height: 20 units below it gives 2 per step, and it falls to 0 on
  // arrival.
  const float c = h / kRestApproach;

  float coasting = 0;
  if (y < 0) {
    a.y = -kDownAcceleration * VERTICAL_ACCELERATION();
  } else if (y > 0) {
    // Upward acceleration eases off near the rest height only if the spreader has to stop there;
    // otherwise it keeps its full pull to go on to the other depth.
    a.y = kUpAcceleration * (stop ? std::min(VERTICAL_ACCELERATION(), c) : VERTICAL_ACCELERATION());
  } else if (stop && h < AUTO_SNAP_TO_REST_DISTANCE) {
    a.y = kUpAcceleration * std::min(VERTICAL_ACCELERATION(), c);
  } else {
    const bool raining = gameStatus && gameStatus->weather && gameStatus->weather->raining;
    // Drag acts only in this branch, as coasting stays 0 under input or the pull to rest. With a
    // step of 0.02 s it takes about 5.1% of the speed per step when dry and 5.7% in rain.
    coasting = raining ? kRainCoasting : kDryCoasting;
  }

  // Taken again from the displacement, replacing the value limited in MoveSpreader; from here on,
  // the rest height limits the rise and the maximum speed limits the fall.
  v.y = p.y - oldPosition.y;
  if (stop) v.y = std::min(v.y, c);
  if (v.y < 0 && std::abs(v.y) > MAX_VERTICAL_SPEED()) v.y = -MAX_VERTICAL_SPEED();
  v.y -= kDrag * coasting * v.y * dt;
  if (v.y > 0 && !isHeavilyUnbalanced()) v.y *= kRiseBoost;

  if (!stop) {
    // The ship's rest height is the threshold at both depths, so over the trailer the spreader
    // climbs 10 units past its own rest height before it changes over.
    if (p.y > REST_POSITION_ON_SHIP.y) StartRoutine(DepthTransition());
  } else if (h < SNAP_TO_REST_OFFSET && v.y > 0) {
    // Snapped onto the rest height with no motion left, so it stays exactly there.
    SetSpreaderPosition({p.x, rest.y});
    v.y = 0;
    a.y = 0;
    if (spreaderStatus != SpreaderStatus::Unavailable) spreaderStatus = SpreaderStatus::Moving;
  }

  if (y != 0) {
    if (engine && !engine->isPlaying()) {
      engine->clip = spreaderVerticalClip;
      engine->Play();
    }
  } else if (engine && engine->volume < kMotorSilence) {
    engine->Stop();
  }
}

bool Spreader::isHeavilyUnbalanced() const {
  return gameStatus && gameStatus->cargoBalanceAlarmLevel == GameStatusSO::CargoBalanceAlarmLevel::HeavyUnbalance;
}

// Without a game status the shift counts as a loading one.
bool Spreader::isLoading() const { return !gameStatus || gameStatus->gameGoal == GameStatusSO::GameGoal::LoadingCargo; }

// Decides whether the rest height is a ceiling or the way to the other depth. When loading, the
// spreader leaves the trailer only with a container and the ship only without one; unloading is
// the reverse. A heavy unbalance keeps it over the ship in both cases, until the load is put
// right.
bool Spreader::MustStopAtRestPosition() const {
  const bool loading = isLoading();
  const bool heavy = isHeavilyUnbalanced();
  if (spreaderDepth == SpreaderDepth::SpreaderOnShip) {
    return loading ? (carrying() || heavy) : (!carrying() || heavy);
  }
  return loading ? !carrying() : carrying();
}

glm::vec3 Spreader::GetRestPosition() const {
  const glm::vec3 r = spreaderDepth == SpreaderDepth::SpreaderOnShip ? REST_POSITION_ON_SHIP : REST_POSITION_ON_MUFFI;
  return {r.x, r.y, transform().position().z};
}

Routine Spreader::DepthTransition() {
  // Chosen before anything moves; spreaderDepth itself keeps the old value until the lowering is
  // over.
  const SpreaderDepth target =
      spreaderDepth == SpreaderDepth::SpreaderOnShip ? SpreaderDepth::SpreaderOnMuffi : SpreaderDepth::SpreaderOnShip;
  Log::Info("Depth transition!");
  // Stops the physics step from moving the spreader while the tweens do.
  spreaderStatus = SpreaderStatus::Unavailable;
  // With the last input cleared, a down key still held when control returns counts as the first
  // try of the new visit.
  lastUserInputVector = glm::vec3(0.0f);
  tries = 0;
  Routine lift = LiftSpreader();
  co_await lift;
  StopMotor();
  Routine lower = LowerSpreader(target);
  co_await lower;
  // The game may have ended meanwhile; then the spreader stays out of the player's hands.
  if (!gameOver) spreaderStatus = SpreaderStatus::Moving;
}

Routine Spreader::LiftSpreader() {
  Routine tween = T::Tween01(
      this,
      [this](float t) {
        const glm::vec3 p = transform().position();
        // Blends from the current position rather than the starting one, so the climb gathers
        // pace; at t = 1 the result is the top height whatever came before.
        const glm::vec3 to = glm::mix(p, glm::vec3(p.x, TOP_POSITION.y, 0.0f), t);
        SetSpreaderPosition({to.x, to.y});
      },
      kLiftTime);
  co_await tween;
}

Routine Spreader::LowerSpreader(SpreaderDepth depth) {
  const bool toShip = depth == SpreaderDepth::SpreaderOnShip;
  // The looks are swapped at the top, between lifting and lowering.
  if (shipSpreader) shipSpreader->sceneObject().SetActive(toShip);
  if (muffiSpreader) muffiSpreader->sceneObject().SetActive(!toShip);
  // The layer follows the depth also when nothing hangs: an empty spreader lowered over the
  // trailer must not reach the ship's bay that stands behind it at the same x.
  SetDepthLayer(depth);
  ReparentCargo(depth);

  const glm::vec3 rest = toShip ? REST_POSITION_ON_SHIP : REST_POSITION_ON_MUFFI;
  const glm::vec2 from(rest.x, TOP_POSITION.y);
  const glm::vec2 to(rest.x, rest.y);
  // Moves at once to the x of the new depth, 18 over the ship or 0 over the trailer, while still
  // at the top height.
  SetSpreaderPosition(from);
  Routine tween = T::Tween01(
      this,
      [this, from, to](float t) { SetSpreaderPosition(glm::mix(from, to, PennerAnimation::CubicEaseOut(t, 0, 1, 1))); },
      kLowerTime);
  co_await tween;

  // Switched only once the spreader is down, because the rest height and the stop rule depend on
  // it.
  spreaderDepth = depth;
  if (spreaderStatus != SpreaderStatus::Unavailable) spreaderStatus = SpreaderStatus::Moving;

  judge.Arrived(isLoading(), toShip);

  if (playerProfile && playerProfile->tutorialOn && toShip && feedback) {
    // Waiting here also delays the callers, so the player gets control back only after the hints.
    Routine hints = feedback->TutorialHints();
    co_await hints;
  }
}

Routine Spreader::MoveSpreaderApart() {
  spreaderStatus = SpreaderStatus::Unavailable;
  // Set before the lift begins, so a ship that docks during the lift is not missed and the wait
  // below ends at once.
  waitingForShipToDock = true;
  lastUserInputVector = glm::vec3(0.0f);
  tries = 0;

  const glm::vec3 p = transform().position();
  const glm::vec3 top(p.x, TOP_POSITION.y, 0.0f);
  Routine lift = T::Tween01(
      this,
      [this, top](float t) {
        const glm::vec3 to = glm::mix(transform().position(), top, t);
        SetSpreaderPosition({to.x, to.y});
      },
      glm::distance(p, top) * kApartSecondsPerUnit);
  co_await lift;
  StopMotor();

  Until docked([this] { return !waitingForShipToDock; });
  co_await docked;

  Log::Info("Lowering!!");
  // The spreader is handed back only once it is down over the trailer: driven during the
  // lowering, its first step would still see the old depth and the height of the top, and
  // start a depth transition of its own.
  Routine lower = LowerSpreader(SpreaderDepth::SpreaderOnMuffi);
  co_await lower;
  if (!gameOver) spreaderStatus = SpreaderStatus::Moving;
}

void Spreader::SetSpreaderPosition(glm::vec2 position) {
  transform().SetPosition({position.x, position.y, 0.0f});
  // Keeps both positions equal, so scripted motion leaves no velocity behind for the next physics
  // step.
  oldPosition = transform().position();
}

void Spreader::SetDepthLayer(SpreaderDepth depth) {
  const int layer = Layers::NameToLayer(LayerName(depth));
  if (layer < 0) {
    Log::Warning(std::string("Spreader: no collision layer named \"") + LayerName(depth) + "\"");
    // The spreader then keeps the layer it had.
    return;
  }
  sceneObject().SetLayer(layer);
}

// Needed after scripted lifts, because FixedUpdate returns early while the spreader is Unavailable
// and no longer fades the motor out.
void Spreader::StopMotor() {
  if (engine) engine->Stop();
}

}  // namespace qs
