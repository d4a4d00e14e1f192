#include "data/game_status_so.h"

#include <algorithm>
#include <cmath>

#include "data/timetable_so.h"

namespace qs {

void GameStatusSO::SetRemainingGameTime(float value) {
  _remainingGameTime = value;
  _normalizedGameTime = 1.0f - value / gameTime;
}

float GameStatusSO::dayTimeHour() const {
  // Before a game is set up there is no timetable: show the default shift start.
  const float start = timetable != nullptr ? timetable->startTime : TimetableSO::DEFAULT_START_TIME;
  const float t = std::clamp(_normalizedGameTime, 0.0f, 1.0f);
  const float hour = std::fmod(start + 6.0f * t, 24.0f);
  return hour < 0 ? hour + 24.0f : hour;
}

float GameStatusSO::dayTimeMinutes() const { return std::fmod(_normalizedGameTime * 6.0f * 60.0f, 60.0f); }

float GameStatusSO::normalizedDayTime() const { return dayTimeHour() / 24.0f; }

}  // namespace qs
