// MuffiDriver: the quay trailer (the "muffi"). It drives in, waits under the crane and drives
// out the other way as soon as its job is done: when loading, once the container it brought
// is lifted above y = 25; when unloading, once a container enters its trigger zone at the
// stop, or as soon as it stops with one already put on it. Then the next trailer comes in.
// It knows nothing of the spreader.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/fsm.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

struct FXSO;
class Collider2D;
class GameEvent_GameInitialized;
class GameEvent_GameStart;
class GameStatusSO;
class ParticleSystem;
class Transform;

// The trailer's states, MuffiDriver::MuffiStates (declared outside so FSM can take it).
enum class MuffiStates : int { NotReady = 0, DriveIn = 1, AtDock = 2, DriveOut = 3 };

class MuffiDriver : public TableFSM<MuffiDriver, MuffiStates> {
 public:
  using MuffiStates = ::qs::MuffiStates;

  MuffiDriver() : TableFSM(kStates, "MuffiDriver") {}

  static constexpr float DRIVE_SPEED = 100;  // world units per second

  // Scene wiring.
  ObjRef<Transform> muffi;                            // the trailer that is moved
  std::vector<ObjRef<Transform>> referencePositions;  // [0] enter, [1] stop under the crane, [2] leave
  ObjRef<Transform> cargoHolder;                      // parent of the trailer's container
  Template cargoTemplate;                             // a container (carries a Container)
  ObjRef<ParticleSystem> wheelDustParticles;          // played while driving
  FXSO* muffiIn = nullptr;                            // raised when the trailer starts in / out
  FXSO* muffiOut = nullptr;

  // Run time.
  ObjRef<Transform> cargo;  // the container this trailer brought (loading)
  GameStatusSO* gameStatus = nullptr;

  void OnEnable() override;
  // Unloading: a container put on the waiting trailer sends it off.
  void OnTriggerEnter2D(Collider2D& other) override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void HandleGameStart(const GameEvent_GameStart& e);

  // Loads a new container from cargoTemplate onto the trailer; it becomes `cargo`.
  void AddCargo();
  // Drives `muffi` from `from` to `to` (world positions) at DRIVE_SPEED with eased start and
  // stop, the wheels raising dust, then runs `onArrival`.
  Routine DriveFromTo(glm::vec3 from, glm::vec3 to, std::function<void()> onArrival);

 private:
  static constexpr float kLiftedHeight = 25;  // a container above this has been taken

  Routine DriveIn();
  Routine AtDock();
  Routine DriveOut();
  bool loading() const;
  // A container stands on the trailer (a child of cargoHolder tagged "Cargo").
  bool HoldsCargo() const;
  // World position of referencePositions[i]; logs and gives this object's position if missing.
  glm::vec3 Reference(size_t i) const;

  static inline const FSMTable<MuffiDriver, MuffiStates> kStates = {
      {MuffiStates::NotReady, "NotReady", nullptr},
      {MuffiStates::DriveIn, "DriveIn", &MuffiDriver::DriveIn},
      {MuffiStates::AtDock, "AtDock", &MuffiDriver::AtDock},
      {MuffiStates::DriveOut, "DriveOut", &MuffiDriver::DriveOut},
  };
};

}  // namespace qs
