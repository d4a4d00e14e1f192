/*
 * Runs the ship as a loop of states: a game-initialised event starts SailIn, which leads to
 * AtDock, then SailOut, then SailIn again with the same object and a new load. Each action on the
 * ship makes ComputeCargoBalance weigh the whole load afresh, publish the alarm level through the
 * shared GameStatusSO and, when the shift's goal is met in expert mode, send the ship out. The
 * docked_ flag ties these together: it is set only after the sail-in, so the weighing done while a
 * load is drawn cannot dismiss the ship.
 */
#include "crane/ship.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/dev_keys.h"
#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/penner_animation.h"
#include "core/perlin_noise.h"
#include "core/scoped_listener.h"
#include "core/tweening_extension_methods.h"
#include "crane/container.h"
#include "data/game_status_so.h"
#include "data/weather_so.h"
#include "platform/audio/audio_source.h"
#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/loop/clock.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/physics/layers.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace qs {
namespace {

using Alarm = GameStatusSO::CargoBalanceAlarmLevel;

// 0 -> 1 -> 0 over 2 * length, the engine's ping-pong.
float PingPong(float t, float length) {
  const float period = 2.0f * length;
  // Taking the floor keeps r in 0..period for negative t too. With length 1, t = 2.5 gives r = 0.5
  // and a result of 0.5, while t = 3 gives r = 1 and the peak, 1.
  const float r = t - std::floor(t / period) * period;
  return length - std::fabs(r - length);
}

}  // namespace

void Ship::OnEnable() {
  ListenWhileEnabled(this, &Ship::HandleGameInitialized, &Ship::HandleGameStart, &Ship::HandleActionOnShip);
}

void Ship::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  // Stored before the state change, because the sail-in reads the goal and the weather from it.
  gameStatus = e.gameStatus;
  playerProfile = e.playerProfile;
  Renderer* hull = ship ? ship->sceneObject().GetComponent<Renderer>() : nullptr;
  if (hull) {
    hull->SetEnabled(true);
  } else {
    Log::Warning("Ship: no hull renderer to show");
  }
  ChangeState(ShipStates::SailIn);
}

void Ship::HandleGameStart(const GameEvent_GameStart& /*e*/) {}

void Ship::HandleActionOnShip(const GameEvent_ActionOnShip& /*e*/) { ComputeCargoBalance(); }

void Ship::Update() {
  if (balanceIndicator) {
    // Ten degrees per unit of balance, so the clamped range of -3..3 swings the needle between 30
    // and -30 degrees. Using the frame time as the slerp factor closes only part of the gap each
    // frame, so the needle trails the balance.
    const glm::quat target = glm::angleAxis(glm::radians(-10.0f * balance), glm::vec3(0.0f, 0.0f, 1.0f));
    balanceIndicator->SetRotation(glm::slerp(balanceIndicator->rotation(), target, Time::deltaTime()));
  }

  // The lower bound on alarmLevel protects the index level - 1 below. At level 3 the screen blinks
  // between colours 2 and 3, one full cycle per second, since the ping-pong has period 2 and runs
  // at twice the clock.
  if (gameStatus && gameStatus->cargoBalanceAlarmLevel == Alarm::HeavyUnbalance && alarmLevel >= 1) {
    const float p = PingPong(2.0f * Time::time(), 1.0f);
    const auto level = static_cast<size_t>(alarmLevel);
    if (balanceScreen && level < alarmColors.size()) {
      balanceScreen->color = Color::Lerp(alarmColors[level - 1], alarmColors[level], p);
    }
    if (balanceAlarm) balanceAlarm->SetLocalScale(glm::mix(glm::vec3(0.0f), glm::vec3(2.25f, 2.25f, 1.0f), p));
  }

  // Before the game is set up there is no ship to send out.
  if (currentState() != ShipStates::NotReady && DevKeys::Pressed(KeyCode::S)) SendOutAsFull();
}

void Ship::SendOutAsFull() {
  // Only a ship at the berth can leave: one still sailing in would have its SailOut replaced
  // by the AtDock its sail-in sets at every step, and leave without being counted.
  if (!docked_) return;
  // Cleared before the event goes out, so a listener that causes another weighing cannot send the
  // same ship out twice.
  docked_ = false;
  EventBus::Raise(GameEvent_ShipIsFull{});
  ChangeState(ShipStates::SailOut);
}

bool Ship::IsFullForTheGoal(int onBoard) const {
  // Without a status there is no goal to meet, so the ship stays.
  if (!gameStatus) return false;
  if (gameStatus->gameGoal == GameStatusSO::GameGoal::UnloadingCargo) return onBoard == 0;
  return onBoard >= kFullLoad;
}

void Ship::ComputeCargoBalance() {
  balance = 0;
  int onBoard = 0;
  if (cargoHolder) {
    const float span = bayMaxX - bayMinX;
    for (Transform* child : cargoHolder->children()) {
      SceneObject& o = child->sceneObject();
      // Containers removed this frame are still children until the end of the frame.
      if (o.destroyRequested()) continue;
      const Container* container = o.GetComponent<Container>();
      if (!container) continue;
      // A single bay (no span) stands in the middle and tips nothing.
      const float u = span != 0.0f ? (child->localPosition().x - bayMinX) / span : 0.5f;
      balance += (2.0f * u - 1.0f) * static_cast<float>(container->weight);
      ++onBoard;
    }
  }
  // Clamped only after the sum, so weights on opposite sides cancel in full: 5 on the right and 4
  // on the left leave 1.
  balance = std::clamp(balance, -3.0f, 3.0f);
  // Halves round to the even number, so 2.5 is still level 2 and only more than 2.5 raises level
  // 3.
  alarmLevel = std::clamp(RoundToEven(std::fabs(balance)), 0, 3);

  if (gameStatus) {
    gameStatus->cargoBalanceAlarmLevel = static_cast<Alarm>(alarmLevel);
  } else {
    noStatus_.Warning("Ship: balance computed before the game was initialised");
  }

  const auto level = static_cast<size_t>(alarmLevel);
  if (balanceScreen && level < alarmColors.size()) balanceScreen->color = alarmColors[level];
  // Hides the light; Update makes it grow again only while the unbalance is heavy.
  if (balanceAlarm) balanceAlarm->SetLocalScale(glm::vec3(0.0f));
  if (alarmLevel == 3 && alarmSound) alarmSound->Play();

  // Done with this ship (loaded full, or unloaded empty) and balanced: the next one comes.
  if (docked_ && gameStatus && gameStatus->expertMode && alarmLevel != 3 && IsFullForTheGoal(onBoard)) {
    SendOutAsFull();
  }
}

SceneObject* Ship::CreateContainer() {
  if (!cargoTemplate || !cargoHolder) {
    Log::Error("Ship: no cargo template or cargo holder to make containers");
    return nullptr;
  }
  return &cargoTemplate.Instantiate(nullptr, cargoHolder->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Ship::AddCargo() {
  if (!bayReferences || !cargoHolder) {
    Log::Error("Ship: no bay references or cargo holder to load");
    return;
  }
  const bool unloading = gameStatus && gameStatus->gameGoal == GameStatusSO::GameGoal::UnloadingCargo;
  const int shipLayer = Layers::NameToLayer("Ship");
  if (shipLayer < 0) noLayer_.Warning("Ship: no collision layer \"Ship\" for the containers");

  for (int i = 0; i < bayReferences->childCount(); ++i) {
    const float bayX = bayReferences->GetChild(i)->localPosition().x;
    // The upper bound is exclusive: 5 or 6 when unloading, 1 to 4 when loading.
    const int n = unloading ? Random::Range(5, 7) : Random::Range(1, 5);
    for (int j = 0; j < n; ++j) {
      SceneObject* o = CreateContainer();
      if (!o) return;
      if (shipLayer >= 0) o->SetLayer(shipLayer);
      Transform& t = o->transform();
      // The parent comes first, because the local position set below is relative to it.
      t.SetParent(cargoHolder);

      Container* container = o->GetComponent<Container>();
      const SpriteRenderer* sprite =
          container && container->spr ? container->spr.get() : o->GetComponent<SpriteRenderer>();
      const float height = sprite ? sprite->bounds().size().y : 0.0f;
      // Stacks upward by one sprite height per container. With a height of 10 and the holder at
      // local y 0, the first stands at 28 and the second at 38.
      t.SetLocalPosition({bayX, cargoHolder->localPosition().y + static_cast<float>(j + 2) * height + 8.0f, 0.0f});

      if (container) {
        container->SetupONGLogo(gameStatus);
      } else {
        Log::Warning("Ship: the cargo template has no Container");
      }
      // Must follow the placing, since the depth is taken from the local x.
      SetCargoDepth(t);
    }
  }
}

void Ship::RemoveCargo() {
  if (!cargoHolder) return;
  // Runs from the last child down, so the indices still to visit hold even if a child leaves the
  // list.
  for (int i = cargoHolder->childCount() - 1; i >= 0; --i) {
    SceneObject& o = cargoHolder->GetChild(i)->sceneObject();
    if (!o.destroyRequested()) Destroy(&o);
  }
}

void Ship::SetCargoDepth(Transform& container) {
  glm::vec3 p = container.position();
  p.z = -container.localPosition().x;
  container.SetPosition(p);
}

glm::vec3 Ship::Flotability() const {
  const float t = Time::time() * 0.25f;
  // Noise of 0.5 is still water, 0 the highest crest and 1 the lowest trough; the clamp holds
  // values slightly outside 0..1. The offset depends on the time and weather alone, so the bobbing
  // does not jump when the state changes.
  const float n = std::clamp((0.5f - PerlinNoise(t, t)) * 2.0f, -1.0f, 1.0f);
  const float waves = gameStatus && gameStatus->weather ? gameStatus->weather->normalizedWavesCoverage() : 0.0f;
  // The added 0.1 keeps the ship moving in calm weather: up to 2 units without waves, up to 22 at
  // full coverage.
  return {0.0f, n * (waves + 0.1f) * MAX_WAVE_AMPLITUDE, 0.0f};
}

void Ship::SailStep(const glm::vec3& from, const glm::vec3& to, float t) {
  transform().SetPosition(glm::mix(from, to, t) + Flotability());
}

Routine Ship::SailIn() {
  const glm::vec3 from{PIVOT_POSITION.x - kSailInDistance, PIVOT_POSITION.y, 0.0f};
  const glm::vec3 to = PIVOT_POSITION;
  if (bayReferences && bayReferences->childCount() > 0) {
    // Must be known before the first weighing, which divides by the span between these two bays.
    bayMinX = bayReferences->GetChild(0)->localPosition().x;
    bayMaxX = bayReferences->GetChild(bayReferences->childCount() - 1)->localPosition().x;
  } else {
    Log::Error("Ship: no bay references");
  }
  balance = 0;
  docked_ = false;
  // Off screen before the new load exists, so no draw is ever seen at the berth.
  SailStep(from, to, 0.0f);

  bool redrawn = false;
  for (;;) {
    // On the first pass this clears what the previous ship still carried, on later ones the
    // rejected draw.
    RemoveCargo();
    AddCargo();
    co_await NextFrame{};
    ComputeCargoBalance();
    if (alarmLevel != 3) break;
    redrawn = true;  // a heavily unbalanced load is drawn again
  }
  // The rejected load's alarm is not to be heard either.
  if (redrawn && alarmSound) alarmSound->Stop();

  Routine tween = TweeningExtensionMethods::Tween01(
      &sceneObject(),
      [this, from, to](float p) {
        // The easing starts fast and ends gently: at p = 0.5 it gives 0.875, which puts the ship
        // at x = -50 of the 400 units it has to cover.
        SailStep(from, to, PennerAnimation::CubicEaseOut(p, 0.0f, 1.0f, 1.0f));
        ChangeState(ShipStates::AtDock);  // runs once the sail-in ends
      },
      kSailTime);
  co_await tween;
  docked_ = true;
  EventBus::Raise(GameEvent_ShipDocked{});
}

Routine Ship::AtDock() {
  while (currentState() == ShipStates::AtDock) {
    transform().SetPosition(PIVOT_POSITION + Flotability());
    co_await NextFrame{};
  }
}

Routine Ship::SailOut() {
  // Counted as the ship departs, not when it is out of sight.
  if (gameStatus) ++gameStatus->completedShips;
  const glm::vec3 from{PIVOT_POSITION.x, PIVOT_POSITION.y, 0.0f};
  const glm::vec3 to = PIVOT_POSITION + glm::vec3(kSailOutDistance, 0.0f, 0.0f);
  // The load leaves with the ship: it is part of the ship's tree.
  Routine tween = TweeningExtensionMethods::Tween01(
      &sceneObject(),
      [this, from, to](float p) { SailStep(from, to, PennerAnimation::QuadEaseIn(p, 0.0f, 1.0f, 1.0f)); }, kSailTime);
  co_await tween;
  EventBus::Raise(GameEvent_ShipLeft{});
  ChangeState(ShipStates::SailIn);
}

}  // namespace qs
