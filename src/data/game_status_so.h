// GameStatusSO: the state of the shift being played, shared by the game scene, the menus
// (which set the mode before the game loads) and the score screen. Authored values come from
// the content; the rest is written during play and never saved.
#pragma once

#include "data/game_score_so.h"
#include "platform/content/json_fields.h"

namespace qs {

class TimetableSO;
class WeatherSO;

class GameStatusSO {
 public:
  enum class GameGoal : int { LoadingCargo = 0, UnloadingCargo = 1 };
  enum class CargoBalanceAlarmLevel : int {
    NoAlarm = 0,
    SlightUnbalance = 1,
    ModerateUnbalance = 2,
    HeavyUnbalance = 3,
  };

  // Length of a shift when the content gives none that can be played.
  static constexpr float DEFAULT_GAME_TIME = 120;

  float gameTime = DEFAULT_GAME_TIME;  // seconds in one shift; must be finite and above 0
  TimetableSO* timetable = nullptr;
  WeatherSO* weather = nullptr;
  GameGoal gameGoal = GameGoal::LoadingCargo;
  CargoBalanceAlarmLevel cargoBalanceAlarmLevel = CargoBalanceAlarmLevel::NoAlarm;
  bool isONGCampaign = false;
  GameScoreSO* gameScore = nullptr;
  bool expertMode = false;
  float productivityLevel = 0;         // 0..1, expert mode; the game ends at 0
  float productivityDecreaseRate = 0;  // per second, expert mode
  int completedShips = 0;
  int timetableIndex = 0;
  float gameSpeed = 1;

  // Progress of the shift: 0 at its start, 1 when the time is up (a little over 1 for the
  // frame in which the remaining time goes below 0).
  float normalizedGameTime() const { return _normalizedGameTime; }
  float remainingGameTime() const { return _remainingGameTime; }
  // Every write keeps normalizedGameTime = 1 - value / gameTime.
  void SetRemainingGameTime(float value);

  // Clock hour of the shift: a shift spans six hours from the timetable's start, whatever
  // gameTime is, and wraps past midnight.
  float dayTimeHour() const;
  // Minutes past the hour, counted from the shift's start (ignores a fraction in startTime).
  float dayTimeMinutes() const;
  // dayTimeHour / 24.
  float normalizedDayTime() const;

  template <class V>
  void VisitFields(V& v) {
    v("gameTime", gameTime);
    v("gameGoal", gameGoal);
    v("gameScore", gameScore);
    v("productivityDecreaseRate", productivityDecreaseRate);
  }

 private:
  float _normalizedGameTime = 0;
  float _remainingGameTime = 0;
};

}  // namespace qs
