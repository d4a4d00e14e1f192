// Spreader: the crane's grab, the one thing the player drives. It works over the ship (moving
// between the bays and up and down) and over the quay trailer (up and down only), moves by a
// small integration in every physics step, and carries out every contact: picking a container
// up, putting one down, or hitting something. Its LandingJudge grades the contacts and its
// sibling SpreaderFeedback shows them.
#pragma once

#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/landing_grade.h"
#include "crane/landing_judge.h"
#include "data/game_status_so.h"
#include "platform/device/log_once.h"
#include "platform/loop/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

class AudioClip;
class AudioSource;
class BoxCollider2D;
class Collider2D;
class Container;
class PlayerProfileSO;
class SpreaderFeedback;
class Transform;
class UserInput;
class WeightLevel;
class GameEvent_GameInitialized;
class GameEvent_GameStart;
class GameEvent_GameOver;
class GameEvent_ShipIsFull;
class GameEvent_ShipDocked;

// What the spreader is doing: only `Moving` takes input and handles contacts.
enum class SpreaderStatus : int {
  Moving = 0,          // driven by the player
  Landing = 1,         // a contact is being played out
  Unavailable = 2,     // scripted motion, or no game running
  WaitingForShip = 3,  // declared for the scene data; never entered
};

// The two depths of the picture the spreader works at.
enum class SpreaderDepth : int { SpreaderOnShip = 0, SpreaderOnMuffi = 1 };

class Spreader : public Component {
 public:
  // Fixed tuning (world units; speeds per physics step).
  glm::vec3 REST_POSITION_ON_SHIP{18.0f, 165.0f, 0.0f};  // x on arrival over the ship, y the rest height
  glm::vec3 REST_POSITION_ON_MUFFI{0.0f, 155.0f, 0.0f};
  glm::vec3 TOP_POSITION{0.0f, 250.0f, 0.0f};  // only y: the height between depths
  float HIT_RECOVER_DISTANCE = 50;             // rise after every contact
  float SNAP_TO_BAY_OFFSET = 0.1f;             // closer than this to a bay counts as centred
  float SNAP_TO_REST_OFFSET = 3;               // a rising spreader this close to rest is snapped on
  float AUTO_SNAP_TO_REST_DISTANCE = 10;       // pulled up to rest from this close without input
  float MAX_CONTAINER_COLUMN_HEIGHT = 130;     // no container is put down from higher up

  static constexpr int SPENT_TRIES = 10;  // after a contact: later landings in this visit are normal

  // Authored movement values, before the game-speed factor (the bases of the properties below).
  float baseMaxHorizontalSpeed = 25;
  float baseMaxVerticalSpeed = 3;
  float baseHorizontalAcceleration = 5;
  float baseVerticalAcceleration = 5;

  // The authored values with the game speed applied (1 without a game status).
  float MAX_HORIZONTAL_SPEED() const;
  float MAX_VERTICAL_SPEED() const;
  float MAX_LANDING_SPEED() const;
  float HORIZONTAL_ACCELERATION() const;
  float VERTICAL_ACCELERATION() const;

  // Scene references.
  ObjRef<Transform> bayReferences;  // one child per ship bay, left to right
  ObjRef<Transform> shipSpreader;   // the small look over the ship
  ObjRef<Transform> muffiSpreader;  // the large look over the trailer
  Template bigContainerTemplate;    // a container's look over the trailer
  Template containerTemplate;       // a container's look over the ship
  ObjRef<WeightLevel> weightLevel;
  std::shared_ptr<AudioClip> spreaderVerticalClip;
  std::shared_ptr<AudioClip> spreaderHorizontalClip;
  ObjRef<AudioSource> engine;  // the motor
  ObjRef<Transform> cargo;     // the hanging container, or none

  // Run-time state.
  GameStatusSO* gameStatus = nullptr;        // from the game-initialised event
  PlayerProfileSO* playerProfile = nullptr;  // from the game-initialised event
  ObjRef<UserInput> userInput;
  ObjRef<SpreaderFeedback> feedback;    // the sibling that shows contacts, found when created
  glm::vec3 lastUserInputVector{0.0f};  // the input of the previous vertical step
  glm::vec3 oldPosition{0.0f};          // the position before the last physics step's move
  float minAllowedX = 0;                // local x of the first and the last bay
  float maxAllowedX = 0;
  int tries = 0;  // separate downward presses since the last depth change
  bool centeredAtBay = false;
  bool waitingForShipToDock = false;  // a full ship is being replaced
  ObjRef<Container> container;        // the container last picked up
  LandingJudge judge;                 // grades contacts; counts the delivery cycle's scoring ones
  SpreaderStatus spreaderStatus = SpreaderStatus::Unavailable;
  SpreaderDepth spreaderDepth = SpreaderDepth::SpreaderOnShip;

  // Event handlers.
  void HandleGameInitialized(const GameEvent_GameInitialized& e);
  void HandleGameStart(const GameEvent_GameStart& e);
  void HandleGameOver(const GameEvent_GameOver& e);
  void HandleShipIsFull(const GameEvent_ShipIsFull& e);
  void HandleShipIsDocked(const GameEvent_ShipDocked& e);

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(Collider2D& other) override;

 private:
  // Motion (spreader.cpp).
  void MoveSpreader();
  glm::vec3 FindClosestBay() const;
  void HorizontalMovement(glm::vec3& velocity, glm::vec2& acceleration, float offset, glm::vec3 p, float dt);
  void VerticalMovement(glm::vec3& velocity, glm::vec2& acceleration, glm::vec3 p, float dt);
  bool MustStopAtRestPosition() const;
  glm::vec3 GetRestPosition() const;
  Routine DepthTransition();
  Routine LiftSpreader();
  Routine LowerSpreader(SpreaderDepth depth);
  Routine MoveSpreaderApart();
  void SetSpreaderPosition(glm::vec2 position);
  void SetDepthLayer(SpreaderDepth depth);
  void StopMotor();
  float InputAxis(int axis);  // 0: x, 1: y of the input vector; 0 without an input component

  // Contacts and landing (spreader_landing.cpp).
  void CheckSpreaderCollision(Collider2D& other);
  // Whether a container may be set down on this surface at the current depth.
  bool TakesCargo(const Collider2D& surface) const;
  void HitFeedback();
  void PickupCargo(Transform& c, LandingGrade grade);
  void ReleaseCargoOn(Transform& surface, LandingGrade grade);
  int GetCurrentLayerMask() const;
  void MovementFeedback(LandingGrade grade, bool scoreUp, float visualFeedbackPosition);
  // The tutorial ends with the first container set down on the ship.
  void EndTutorial();
  Routine ShakeCameraAndRecoil(float strength);
  Routine Recoil();
  void ReparentCargo(SpreaderDepth depth);
  void SetCargoDepth();
  void FitTriggerToCargo();

  bool carrying() const { return static_cast<bool>(cargo); }
  bool isLoading() const;
  bool isHeavilyUnbalanced() const;

  // The spreader's own trigger and its authored box, restored when nothing hangs from it.
  ObjRef<BoxCollider2D> trigger;
  glm::vec2 emptyTriggerSize{0.0f};
  glm::vec2 emptyTriggerOffset{0.0f};
  // Set by the game's end: nothing may give the spreader back to the player after it.
  bool gameOver = false;
  LogOnce noInput_;
};

}  // namespace qs
