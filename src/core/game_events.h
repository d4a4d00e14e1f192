// The events the actors of a game scene raise through the EventBus instead of holding
// references to one another. Dispatch is by the exact class, so every event is its own class.
#pragma once

#include <optional>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "core/landing_grade.h"

namespace qs {

class GameStatusSO;
class PlayerProfileSO;
struct FXSO;

// Base of every event. Name() and WriteFields() feed the --trace log; pointer fields are
// left out of the trace because an address means nothing in a log file.
class GameEvent {
 public:
  GameEvent() = default;
  GameEvent(const GameEvent&) = default;
  GameEvent& operator=(const GameEvent&) = default;
  virtual ~GameEvent() = default;

  // The exact class name, e.g. "GameEvent_Score".
  virtual const char* Name() const { return "GameEvent"; }
  // Writes the plain fields (ints, bools, positions as [x, y, z] to 3 decimals) into `out`.
  virtual void WriteFields(nlohmann::ordered_json& out) const;
};

// The game scene's first frame: the shared game state and the player's profile.
class GameEvent_GameInitialized : public GameEvent {
 public:
  GameEvent_GameInitialized(GameStatusSO* gameStatus, PlayerProfileSO* playerProfile)
      : gameStatus(gameStatus), playerProfile(playerProfile) {}
  const char* Name() const override { return "GameEvent_GameInitialized"; }

  GameStatusSO* gameStatus;
  PlayerProfileSO* playerProfile;
};

// The intro is over and the player takes control.
class GameEvent_GameStart : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_GameStart"; }
};

// The shift has ended.
class GameEvent_GameOver : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_GameOver"; }
};

// A landing or a hit: the points, the grade code (1 perfect, 2 good, 3+ normal, -1 hit) and
// where the score label is shown. The constructor takes tries before score.
class GameEvent_Score : public GameEvent {
 public:
  static constexpr int HIT_CODE = -1;  // the grade code of a hit

  GameEvent_Score(int tries, int score, glm::vec3 position) : score(score), tries(tries), position(position) {}
  // The score of a contact graded `grade` after `tries` downward presses: the grade's points,
  // and as the code the presses of a landing or HIT_CODE for a hit.
  static GameEvent_Score Of(LandingGrade grade, int tries, glm::vec3 position);

  const char* Name() const override { return "GameEvent_Score"; }
  void WriteFields(nlohmann::ordered_json& out) const override;

  // The grade the code stands for: 1 perfect, 2 good, 3 or more normal, HIT_CODE a hit. None
  // for any other code (0: a landing with no downward press since the depth change), which
  // counts for no grade.
  std::optional<LandingGrade> grade() const;

  int score;
  int tries;
  glm::vec3 position;
};

// The spreader touched down too fast or off a bay.
class GameEvent_BadLanding : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_BadLanding"; }
};

// A one-press landing; the quay figures cheer on it.
class GameEvent_PerfectLanding : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_PerfectLanding"; }
};

// A container was picked up from or put down on the ship; its balance must be recomputed.
class GameEvent_ActionOnShip : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_ActionOnShip"; }
};

// The ship has reached the berth.
class GameEvent_ShipDocked : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_ShipDocked"; }
};

// The ship has sailed out of the picture.
class GameEvent_ShipLeft : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_ShipLeft"; }
};

// A balanced ship is full (expert mode) and sails out.
class GameEvent_ShipIsFull : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_ShipIsFull"; }
};

// A shift change in expert mode. Derives from the ship-full event, but the bus dispatches on
// the exact class, so ship-full listeners do not hear it.
class GameEvent_ExpertModeShiftChange : public GameEvent_ShipIsFull {
 public:
  const char* Name() const override { return "GameEvent_ExpertModeShiftChange"; }
};

// The pause actuator was pressed.
class GameEvent_SetPause : public GameEvent {
 public:
  explicit GameEvent_SetPause(bool status) : status(status) {}
  const char* Name() const override { return "GameEvent_SetPause"; }
  void WriteFields(nlohmann::ordered_json& out) const override;

  bool status;
};

// An effect preset to play at a point.
class GameEvent_FXEvent : public GameEvent {
 public:
  GameEvent_FXEvent(FXSO* fxSO, glm::vec3 position) : fxSO(fxSO), position(position) {}
  const char* Name() const override { return "GameEvent_FXEvent"; }
  void WriteFields(nlohmann::ordered_json& out) const override;

  FXSO* fxSO;
  glm::vec3 position;
};

// Start replaying recorded input.
class GameEvent_StartReplay : public GameEvent {
 public:
  const char* Name() const override { return "GameEvent_StartReplay"; }
};

}  // namespace qs
