#include "scenery/climate.h"

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/penner_animation.h"
#include "core/scoped_listener.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "platform/device/log.h"
#include "platform/render/sprite_renderer.h"

namespace qs {

namespace {
constexpr Color kTransparent{1, 1, 1, 0};
}  // namespace

void Climate::OnEnable() {
  ListenWhileEnabled(this, &Climate::HandleGameInitialized, &Climate::HandleExpertModeShiftChange);
}

void Climate::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  gameStatus = e.gameStatus;
  InitializeContent();
  StartPassOfTime();
}

void Climate::HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& /*e*/) {
  InitializeContent();
  StartPassOfTime();
}

void Climate::InitializeContent() {
  if (!gameStatus || !gameStatus->timetable) {
    Log::Error("Climate: the game status has no timetable");
    return;
  }
  if (skyStart) skyStart->sprite = gameStatus->timetable->skyStartSprite;
  if (skyEnd) skyEnd->sprite = gameStatus->timetable->skyEndSprite;
  if (skyOvercast) skyOvercast->SetEnabled(gameStatus->weather && gameStatus->weather->raining);
}

void Climate::StartPassOfTime() {
  if (!gameStatus || !gameStatus->timetable) return;
  // Each routine holds the timetable of its own shift and writes the sea every frame. Left
  // running, the routine of an earlier shift would fight the new one over the sea colour, so
  // a shift change ends the previous routine before the next starts.
  StopRoutine(passOfTime_);
  passOfTime_ = StartRoutine(PassOfTime(gameStatus->timetable, kTransparent));
}

Routine Climate::PassOfTime(TimetableSO* timetable, Color transparent) {
  while (gameStatus->normalizedGameTime() < 1.0f) {
    const float t = gameStatus->normalizedGameTime();
    const float a = PennerAnimation::CubicEaseInOut(t, 0, 1, 1);
    if (skyStart) skyStart->color = Color::Lerp(Color::white, transparent, a);
    if (ocean) ocean->color = timetable->oceanTint.Evaluate(t);
    const WeatherSO* weather = gameStatus->weather;
    if (weather && weather->cloudCoverage == WeatherSO::cloudCoverages::overcast) {
      const Color g = timetable->getGrayscaleLightColor(t) * 0.8f;
      if (skyOvercast) skyOvercast->color = g;
      if (ocean) ocean->color = g.WithAlpha(1.0f) * ocean->color;
    }
    co_await NextFrame{};
  }
  if (skyStart) skyStart->color = transparent;
  Log::Info("Ended pass of time");
}

}  // namespace qs
