/*
 * Turns the game status into a clock text and a ring fill every frame; while the text, ring or
 * status is unset it logs a warning and leaves both untouched.
 */
#include "ui/shift_clock.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace qs {
namespace {

// "HH:MM", two digits each.
std::string FormatTime(const GameStatusSO& status) {
  const int hours = static_cast<int>(std::floor(status.dayTimeHour()));
  // Minutes count from the shift's start, six clock hours over the whole shift.
  const int totalMinutes = static_cast<int>(std::floor(status.normalizedGameTime() * 6.0f * 60.0f));
  // Adding 60 before the second remainder keeps the minutes in 0 to 59 for a negative time: -30
  // gives 30. A quarter of the shift is 90 minutes and also shows 30.
  const int minutes = ((totalMinutes % 60) + 60) % 60;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", hours, minutes);
  return buffer;
}

}  // namespace

void Clock::Update() {
  if (!clock || !filler || !gameStatus) {
    missing_.Warning("Clock '" + sceneObject().name() + "': clock text, filler or game status not set");
    return;
  }
  clock->text = FormatTime(*gameStatus);
  filler->fillAmount = gameStatus->expertMode ? 0.0f : gameStatus->normalizedGameTime();
}

}  // namespace qs
