// Captain: walks the ship's deck from one end to the other and gets angry at a bad landing
// (or the B key). Back to its pool at the end of its walk; the spawner sends the next one.
#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "core/fsm.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"

namespace qs {

class Animator;
class CrowdController;
class GameEvent_BadLanding;
class SpriteRenderer;

// The captain's states; each runs the member routine of its name.
enum class CaptainStates : int { walking = 0, angry = 1 };

class Captain : public TableFSM<Captain, CaptainStates> {
 public:
  using states = CaptainStates;

  Captain() : TableFSM(kStates, "Captain") {}

  static constexpr float ARRIVAL_DISTANCE = 10.0f;

  float walkSpeed = 10.0f;                // world units per second; drawn again by Initialize
  ObjRef<SpriteRenderer> spriteRenderer;  // stored with the template (or found on the object)
  ObjRef<Animator> animator;
  ObjRef<CrowdController> crowdController;
  glm::vec3 endPosition{0.0f};  // where the walk ends (world)

  // Sets the captain up for a walk from `start` to `end` and starts it walking.
  void Initialize(CrowdController* spawner, glm::vec3 start, glm::vec3 end);

  void OnBadLanding(const GameEvent_BadLanding& e);

  void Awake() override;
  void OnEnable() override;
  // The arrival check and the B key.
  void Update() override;

 private:
  Routine walking();
  Routine angry();

  static const FSMTable<Captain, states> kStates;
};

}  // namespace qs
