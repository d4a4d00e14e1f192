/*
 * Copies the shared productivity level into an image's fill every frame and derives the image's
 * colour from it; Awake sets both to full beforehand.
 */
#include "ui/productivity_bar.h"

#include <cmath>

#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/loop/clock.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_image.h"

namespace qs {
namespace {

// 0 -> length -> 0 -> ... as t grows.
float PingPong(float t, float length) {
  const float m = std::fmod(t, 2.0f * length);
  // fmod keeps the sign of t, so a negative remainder is shifted up by one period: with length 1,
  // t = -0.5 gives r = 1.5 and a result of 0.5.
  const float r = m < 0 ? m + 2.0f * length : m;
  return length - std::fabs(r - length);
}

}  // namespace

bool ProductivityBar::Configured() {
  if (filler && gameStatus) return true;
  missing_.Warning("ProductivityBar '" + sceneObject().name() + "': filler or game status not set");
  return false;
}

void ProductivityBar::Awake() {
  if (!Configured()) return;
  sceneObject().SetActive(gameStatus->expertMode);
  filler->fillAmount = 1;
  gameStatus->productivityLevel = 1;
}

void ProductivityBar::Update() {
  if (!Configured()) return;
  filler->fillAmount = gameStatus->productivityLevel;
  if (filler->fillAmount < LOW_LEVEL) {
    filler->color = Color::Lerp(BLINK_COLOR, Color::red, PingPong(2.0f * Time::time(), 1.0f));
  } else {
    // Starts from the current colour, so a frame closes part of the remaining gap: 4% at 0.02 s.
    filler->color = Color::Lerp(filler->color, NORMAL_COLOR, 2.0f * Time::deltaTime());
  }
}

}  // namespace qs
