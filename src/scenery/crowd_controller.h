// CrowdController: spawns and counts the figures of the harbour: dock workers along the quay
// and a captain on the deck from the start of the game, a ship's docker once the ship has
// docked; the deck figures go when the ship leaves.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/loop/routine.h"
#include "platform/render/bounds.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

class Captain;
class Docker;
class GameEvent_GameInitialized;
class GameEvent_ShipDocked;
class GameEvent_ShipLeft;
class ShipDocker;
class Transform;

class CrowdController : public Component {
 public:
  // Scene data.
  std::vector<Template> dockerTemplates;      // dock worker figures (a Docker on each root)
  Template captainTemplate;                   // the captain (a Captain on its root)
  std::vector<Template> shipDockerTemplates;  // ship's docker figures (a ShipDocker on each)
  ObjRef<Transform> dockBoundsHolder;         // its sprite's world box is the quay walking area
  ObjRef<Transform> shipBoundsHolder;         // the same for the deck; its parent holds the deck figures

  // Read from the holders when the controller is created.
  Bounds crowdBounds;
  Bounds shipBounds;

  int maxDockerPopulation = 5;
  int currentDockerPopulation = 0;
  int maxCaptainPopulation = 1;
  int currentCaptainPopulation = 0;
  ObjRef<Captain> captain;        // the last captain spawned
  ObjRef<ShipDocker> shipDocker;  // the last ship's docker spawned

  // Takes the two areas and hides their guides.
  void Awake() override;
  void OnEnable() override;
  // Also ends the spawners.
  void OnDisable() override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void HandleShipDocked(const GameEvent_ShipDocked& e);
  void HandleShipLeft(const GameEvent_ShipLeft& e);

  // One dock worker from an end of the quay, or (overlap) already part-way along its path.
  Docker* SpawnDocker(bool overlap);
  Captain* SpawnCaptain();
  ShipDocker* SpawnShipDocker();

 private:
  Routine DockerSpawner();
  Routine CaptainSpawner();
  // A walk across the deck at the deck holder's current height, from a random end.
  void DeckPath(glm::vec3& start, glm::vec3& end) const;
  Transform* FiguresParent(const ObjRef<Transform>& holder) const;
};

}  // namespace qs
