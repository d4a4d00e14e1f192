#include "scenery/crowd_controller.h"

#include <string>

#include <glm/common.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "effects/fx_extensions.h"
#include "effects/fx_pool.h"
#include "platform/device/log.h"
#include "platform/device/log_once.h"
#include "platform/loop/random.h"
#include "platform/loop/runtime.h"
#include "platform/render/animator.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"
#include "scenery/captain.h"
#include "scenery/docker.h"
#include "scenery/ship_docker.h"

namespace qs {

namespace {

// The world box of the sprite on a guide object; false when there is none to read.
bool ReadArea(const ObjRef<Transform>& holder, Bounds& out) {
  SpriteRenderer* sr = holder ? holder->GetComponent<SpriteRenderer>() : nullptr;
  if (!sr) return false;
  out = sr->bounds();
  return true;
}

// The figure component on a pooled copy. A template without one is a content fault: the copy
// goes straight back to its pool.
template <class Figure>
Figure* FigureOn(SceneObject* copy, const char* what) {
  if (!copy) return nullptr;
  Figure* figure = copy->GetComponent<Figure>();
  if (!figure) {
    static LogOnce noFigure;  // once: the spawners would repeat it every few frames
    noFigure.Error(std::string("CrowdController: a ") + what + " template has no " + what + " component");
    copy->SetActive(false);
  }
  return figure;
}

}  // namespace

void CrowdController::Awake() {
  if (!ReadArea(dockBoundsHolder, crowdBounds)) Log::Warning("CrowdController: the quay area has no sprite renderer");
  if (!ReadArea(shipBoundsHolder, shipBounds)) Log::Warning("CrowdController: the deck area has no sprite renderer");
  // The areas are guides for the layout only.
  if (dockBoundsHolder) dockBoundsHolder->sceneObject().SetActive(false);
  if (shipBoundsHolder) shipBoundsHolder->sceneObject().SetActive(false);
}

void CrowdController::OnEnable() {
  ListenWhileEnabled(this, &CrowdController::HandleGameInitialized, &CrowdController::HandleShipDocked,
                     &CrowdController::HandleShipLeft);
}

void CrowdController::OnDisable() { StopAllRoutines(); }

void CrowdController::HandleGameInitialized(const GameEvent_GameInitialized& /*e*/) {
  if (dockerTemplates.empty()) {
    Log::Warning("CrowdController: no dock worker templates");
  } else {
    // Every worker's pool made before the first walks on, not when a kind first shows up.
    for (const Template& t : dockerTemplates) FXPool::Prefill(t, maxDockerPopulation);
    StartRoutine(DockerSpawner());
  }
  if (!captainTemplate) {
    Log::Warning("CrowdController: no captain template");
  } else {
    StartRoutine(CaptainSpawner());
  }
}

void CrowdController::HandleShipDocked(const GameEvent_ShipDocked& /*e*/) { SpawnShipDocker(); }

void CrowdController::HandleShipLeft(const GameEvent_ShipLeft& /*e*/) {
  // Destroyed outright: the pools replace a destroyed copy when they next hand one out.
  if (captain) Destroy(&captain->sceneObject());
  captain.reset();
  currentCaptainPopulation = 0;
  if (shipDocker) Destroy(&shipDocker->sceneObject());
  shipDocker.reset();
}

Routine CrowdController::DockerSpawner() {
  // Start with a few already on their way, so the quay is not empty at the first frame.
  if (maxDockerPopulation >= 2) {
    for (int i = 0; i < maxDockerPopulation / 2; ++i) SpawnDocker(true);
  }
  for (;;) {
    if (currentDockerPopulation < maxDockerPopulation) {
      if (Random::value() < 0.25f) {
        SpawnDocker(false);
      } else {
        co_await WaitSeconds(static_cast<float>(Random::Range(2, 5)));
      }
    }
    co_await NextFrame{};
  }
}

Routine CrowdController::CaptainSpawner() {
  for (;;) {
    co_await WaitSeconds(static_cast<float>(Random::Range(2, 5)));
    if (currentCaptainPopulation < maxCaptainPopulation) SpawnCaptain();
  }
}

Docker* CrowdController::SpawnDocker(bool overlap) {
  const glm::vec3 mn = crowdBounds.min();
  const glm::vec3 mx = crowdBounds.max();
  const glm::vec3 size = crowdBounds.size();
  const bool fromMax = Random::value() >= 0.5f;
  const glm::vec3 startCorner = fromMax ? mx : mn;
  const glm::vec3 endCorner = fromMax ? mn : mx;
  // Two lanes: the front strip and the back strip of the quay.
  const float laneY =
      Random::value() < 0.5f ? Random::Range(mn.y, mn.y + 0.35f * size.y) : Random::Range(mx.y - 0.25f * size.y, mx.y);

  SceneObject* copy = ExtensionMethods::InstanceFromPool(dockerTemplates, static_cast<int>(dockerTemplates.size()),
                                                         maxDockerPopulation, FiguresParent(dockBoundsHolder));
  Docker* docker = FigureOn<Docker>(copy, "Docker");
  if (!docker) return nullptr;

  glm::vec3 start(startCorner.x, laneY, 0.0f);
  const glm::vec3 end(endCorner.x, laneY, 0.0f);
  if (overlap) start = glm::mix(start, end, Random::Range(0.25f, 0.75f));
  docker->Initialize(this, start, end);
  ++currentDockerPopulation;
  return docker;
}

Captain* CrowdController::SpawnCaptain() {
  if (!captainTemplate) return nullptr;
  SceneObject* copy =
      ExtensionMethods::InstanceFromPool(captainTemplate, maxCaptainPopulation, FiguresParent(shipBoundsHolder));
  Captain* figure = FigureOn<Captain>(copy, "Captain");
  if (!figure) return nullptr;
  glm::vec3 start, end;
  DeckPath(start, end);
  // The deck's ends are its doors: the walk ends the arrival distance past the far one, so the
  // captain is gone just as it reaches the doorway, not in the open short of it.
  end.x += (end.x > start.x ? 1.0f : -1.0f) * Captain::ARRIVAL_DISTANCE;
  figure->Initialize(this, start, end);
  captain = figure;
  ++currentCaptainPopulation;
  return figure;
}

ShipDocker* CrowdController::SpawnShipDocker() {
  SceneObject* copy = ExtensionMethods::InstanceFromPool(
      shipDockerTemplates, static_cast<int>(shipDockerTemplates.size()), 1, FiguresParent(shipBoundsHolder));
  ShipDocker* figure = FigureOn<ShipDocker>(copy, "ShipDocker");
  if (!figure) return nullptr;
  shipDocker = figure;
  glm::vec3 start, end;
  DeckPath(start, end);
  figure->Initialize(this, start, shipBounds);
  return figure;
}

void CrowdController::DeckPath(glm::vec3& start, glm::vec3& end) const {
  const bool fromMax = Random::value() >= 0.5f;
  const glm::vec3 startCorner = fromMax ? shipBounds.max() : shipBounds.min();
  const glm::vec3 endCorner = fromMax ? shipBounds.min() : shipBounds.max();
  // The deck rides with the ship: take its height now, not when the area was read.
  const float y = shipBoundsHolder ? shipBoundsHolder->position().y : shipBounds.center.y;
  start = glm::vec3(startCorner.x, y, 0.0f);
  end = glm::vec3(endCorner.x, y, 0.0f);
}

Transform* CrowdController::FiguresParent(const ObjRef<Transform>& holder) const {
  return holder ? holder->parent() : nullptr;
}

}  // namespace qs
