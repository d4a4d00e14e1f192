// GameManager: runs one game in the game scene. It prepares the shift (timetable, weather,
// campaign flag, counters), tells every actor the game is initialised, plays the intro on the
// radio, runs the shift's clock (a timed shift, or endless expert shifts with a draining
// productivity gauge), turns score events into counters, productivity and floating labels,
// and at the end saves the profile, announces the end on the radio and opens the score view.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/fsm.h"
#include "platform/device/log_once.h"
#include "platform/loop/routine.h"
#include "platform/scene/object.h"
#include "platform/scene/template.h"

namespace qs {

class GameEvent_Score;
class GameEvent_SetPause;
class GameEvent_ShipDocked;
class GameEvent_ShipIsFull;
class GameStatusSO;
class PlayerProfileSO;
class RadioMessages;
class StateView;
class TimetableSO;
class WeatherSO;

// The game manager's states; each one with a routine runs the member routine of its name.
// expertModeShipMoving is a sub-state of the expert game written directly while
// ingameExpertMode keeps running; gameover is never entered.
enum class GameManagerState : int {
  intro = 0,
  ingame = 1,
  ingameExpertMode = 2,
  expertModeShipMoving = 3,
  outgame = 4,
  gameover = 5,
};

class GameManager : public TableFSM<GameManager, GameManagerState> {
 public:
  using state = GameManagerState;

  GameManager() : TableFSM(kStates, "GameManager") {}

  // Scene data, set when the scene is built; code never changes them.
  std::vector<TimetableSO*> timetables;  // in the order expert mode walks them
  std::vector<WeatherSO*> weathers;      // drawn from at random
  ObjRef<RadioMessages> radio;
  GameStatusSO* gameStatus = nullptr;
  PlayerProfileSO* playerProfile = nullptr;
  bool skipGameCore = false;  // initialise the game but never start the state machine
  Template scoreTemplate;     // floating label per score event (an InGameScoreParticle on it)
  ObjRef<StateView> scoreView;

  // Copies of scoreTemplate the shared pool makes when first asked.
  static constexpr int SCORE_POOL_SIZE = 5;

  // Zeroes the counters, prepares the shift and sets the music volume from the profile.
  void Awake() override;
  void OnEnable() override;
  // InitializeGame, then the intro unless skipGameCore.
  void Start() override;
  // The window losing the focus or being minimised while time runs opens the pause panel.
  void Update() override;
  // Keeps the run summary's copy of the game's values current.
  void LateUpdate() override;
  void OnDisable() override;

  // Creation steps, also used between expert shifts.
  // A shift length that is not a positive number of seconds (every progress value would be
  // NaN or infinite) is logged with the asset's name and replaced by the default length.
  void CheckGameTime();
  void SetCurrentTimeTable();
  void SetCurrentWeather();
  void SetONGCampaign();
  // Game speed back to 1 and GameEvent_GameInitialized for every actor of the scene.
  void InitializeGame();
  // Expert mode, end of a shift: next timetable in list order, fresh time, new weather and
  // campaign draw, GameEvent_ExpertModeShiftChange.
  void ShiftChanges();

  // Event handlers, registered while enabled.
  void HandleScore(const GameEvent_Score& e);
  void HandleShipIsFull(const GameEvent_ShipIsFull& e);
  void HandleShipDocked(const GameEvent_ShipDocked& e);
  // The pause key: the input mapping's pause request (Start: Escape on the keyboard, held)
  // while time runs opens the pause panel, which stops time, so a held key opens it once.
  void HandleSetPause(const GameEvent_SetPause& e);

  // The first tutorial hint's key: it names the direction that lowers the spreader with the
  // profile's vertical setting (inverted, the default, lowers with up).
  static const char* VerticalHintKey(const PlayerProfileSO* profile);

  // The end of the game: the view manager shows scoreView (logged when either is missing).
  void OpenScoreView();
  // Opens the pause panel unless the game is paused already.
  void Pause();

  // True once a game manager of the current runtime has stopped after outgame (a headless
  // Game run ends there).
  static bool IsGameOver();

  // The shift a run asked for on the command line (--timetable, --weather), for the current
  // runtime: the draws are still made, so the rest of a seeded run follows the seed, and then
  // replaced.
  struct ShiftChoice {
    std::optional<int> timetable;  // index into `timetables`, for the first shift
    std::string weather;           // a preset's resource name or its last part ("Overcast")
  };
  static void SetShiftChoice(ShiftChoice choice);

 private:
  // State routines, named like their states.
  Routine intro();
  Routine ingame();
  Routine ingameExpertMode();
  Routine outgame();

  // Waits on the radio for the localised text of `key` (nothing without a radio).
  Routine Say(std::string key);
  bool TutorialOn() const;
  bool ExpertTutorialOn() const;
  void ShowScoreLabel(const GameEvent_Score& e);
  // Copies the values the run summary prints.
  void UpdateSummary() const;

  static const FSMTable<GameManager, state> kStates;

  bool abortEarly = false;    // this shift ends early in a gale
  bool unionMessage = false;  // the union chatter of this shift has been sent
  LogOnce noLabel_;           // no score template, or one without a label
};

}  // namespace qs
