// Ship: the vessel at the berth. It sails in with a fresh load that is never heavily
// unbalanced, bobs on the waves while docked, keeps the load's lateral balance and alarm
// (balance screen, needle, blinking light, sound; shared with the spreader through
// GameStatusSO) and, in expert mode, sails out for the next ship when it is done and balanced:
// full (30 or more on board) in a loading shift, empty in an unloading one.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/fsm.h"
#include "platform/device/log_once.h"
#include "platform/render/color.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

class AudioSource;
class GameEvent_ActionOnShip;
class GameEvent_GameInitialized;
class GameEvent_GameStart;
class GameStatusSO;
class PlayerProfileSO;
class SceneObject;
class SpriteRenderer;
class Transform;

// The ship's states, Ship::ShipStates (declared outside so FSM can take it as its parameter).
enum class ShipStates : int { NotReady = 0, SailIn = 1, AtDock = 2, SailOut = 3 };

class Ship : public TableFSM<Ship, ShipStates> {
 public:
  using ShipStates = ::qs::ShipStates;

  Ship() : TableFSM(kStates, "Ship") {}

  static constexpr float MAX_WAVE_AMPLITUDE = 20;                // bobbing, before the wave factor
  static constexpr glm::vec3 PIVOT_POSITION{0.0f, -8.0f, 0.0f};  // world position at the berth

  // Scene wiring.
  ObjRef<Transform> ship;           // the hull; its renderer is switched on at initialisation
  ObjRef<Transform> cargoHolder;    // its direct children are the load
  ObjRef<Transform> bayReferences;  // one child per bay, left to right
  Template cargoTemplate;           // a container (carries a Container)
  std::vector<Color> alarmColors;   // balance screen colour per alarm level 0..3
  ObjRef<SpriteRenderer> balanceScreen;
  ObjRef<Transform> balanceIndicator;  // the needle
  ObjRef<Transform> balanceAlarm;      // the blinking alarm light
  ObjRef<AudioSource> alarmSound;

  // Run time.
  GameStatusSO* gameStatus = nullptr;
  PlayerProfileSO* playerProfile = nullptr;
  float balance = 0;  // -3..3: negative heavy on the left, positive heavy on the right
  float bayMinX = 0;  // local x of the first and last bay, taken at each sail-in
  float bayMaxX = 0;
  int alarmLevel = 0;  // 0..3, |balance| rounded half to even

  void OnEnable() override;
  // Needle, blinking alarm and the S shortcut (sends the ship out as full).
  void Update() override;

  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void HandleGameStart(const GameEvent_GameStart& e);
  void HandleActionOnShip(const GameEvent_ActionOnShip& e);

  // Balance and alarm from where the weights stand; in expert mode a docked ship that is done
  // for the shift's goal and not heavily unbalanced sails out from here.
  void ComputeCargoBalance();
  // A random load: 1 to 4 containers per bay when loading, 5 or 6 when unloading.
  void AddCargo();
  // Destroys the load (at the end of the frame).
  void RemoveCargo();
  // A new container from cargoTemplate at cargoHolder's world position, or null without one.
  SceneObject* CreateContainer();
  // Containers further right are drawn in front: world z = -local x.
  void SetCargoDepth(Transform& container);
  // The vertical wave offset of this moment.
  glm::vec3 Flotability() const;

 private:
  static constexpr int kFullLoad = 30;            // containers on board of a full ship
  static constexpr float kSailTime = 5;           // seconds to sail in or out
  static constexpr float kSailInDistance = 400;   // a new ship comes from this far left
  static constexpr float kSailOutDistance = 600;  // a full ship leaves this far right

  Routine SailIn();
  Routine AtDock();
  Routine SailOut();
  // Places the ship on the way from `from` to `to` at eased progress `t`, plus the waves.
  void SailStep(const glm::vec3& from, const glm::vec3& to, float t);
  // ShipIsFull and SailOut, for a ship at the berth only.
  void SendOutAsFull();
  // Loading: 30 or more on board; unloading: none left.
  bool IsFullForTheGoal(int onBoard) const;

  static inline const FSMTable<Ship, ShipStates> kStates = {
      {ShipStates::NotReady, "NotReady", nullptr},
      {ShipStates::SailIn, "SailIn", &Ship::SailIn},
      {ShipStates::AtDock, "AtDock", &Ship::AtDock},
      {ShipStates::SailOut, "SailOut", &Ship::SailOut},
  };

  bool docked_ = false;  // from the end of the sail-in until the ship is sent out
  LogOnce noStatus_;
  LogOnce noLayer_;
};

}  // namespace qs
