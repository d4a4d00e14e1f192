// ShipDocker: the docker on the ship. It walks in from an end of the deck when the ship has
// docked, stands about giving directions, now and then wanders to another spot, and cheers
// at a perfect landing before going back to what it was doing.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "core/fsm.h"
#include "platform/loop/routine.h"
#include "platform/render/bounds.h"
#include "platform/scene/object.h"

namespace qs {

class Animator;
class CrowdController;
class GameEvent_PerfectLanding;
class SpriteRenderer;

// The ship's docker's states; each runs the member routine of its name.
enum class ShipDockerStates : int { directions = 0, walking = 1, cheer = 2 };

class ShipDocker : public TableFSM<ShipDocker, ShipDockerStates> {
 public:
  using states = ShipDockerStates;

  ShipDocker() : TableFSM(kStates, "ShipDocker") {}

  // Targets stay this share of the deck's length inside each of its ends (a fixed margin
  // wider than half a short deck would pin every walk to one spot).
  static constexpr float DECK_MARGIN_SHARE = 0.15f;
  // Within this distance (in x) of the target the walk is over.
  static constexpr float ARRIVAL_DISTANCE = 10.0f;

  float walkSpeed = 10.0f;                // world units per second
  ObjRef<SpriteRenderer> spriteRenderer;  // stored with the template (or found on the object)
  ObjRef<Animator> animator;
  ObjRef<CrowdController> crowdController;
  glm::vec3 endPosition{0.0f};            // the spot it walks to (world)
  Bounds shipBounds;                      // the deck's walking area
  states lastState = states::directions;  // what it goes back to after cheering

  // Places it at `start` on the deck `deck` and walks it in from there.
  void Initialize(CrowdController* spawner, glm::vec3 start, const Bounds& deck);
  // Walks to `point`'s x, kept the deck margin inside the deck, on the deck's floor.
  void WalkTo(glm::vec3 point);
  // The margin on this deck: DECK_MARGIN_SHARE of its length.
  float DeckMargin() const;

  void OnPerfectLanding(const GameEvent_PerfectLanding& e);

  void Awake() override;
  void OnEnable() override;

 private:
  Routine directions();
  Routine walking();
  Routine cheer();

  static const FSMTable<ShipDocker, states> kStates;
};

}  // namespace qs
