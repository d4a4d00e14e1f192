#include "scenery/climate.h"

#include <algorithm>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/penner_animation.h"
#include "core/scoped_listener.h"
#include "core/tweening_extension_methods.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "platform/device/log.h"
#include "platform/render/sprite_renderer.h"

namespace qs {

namespace {
constexpr Color kTransparent{1, 1, 1, 0};
// The grey is the hour's light without its colour, dimmed: light grey at noon, dark at night.
constexpr float kOvercastGrey = 0.8f;
}  // namespace

Color Climate::OvercastGrey(TimetableSO& timetable, float progress) {
  // The light's grey once more as its own brightness: the same at noon, much darker at night,
  // so a night under cloud is a dark sky, not a pale one.
  const float grey = timetable.getGrayscaleLightColor(progress).r;
  const float g = grey * grey * kOvercastGrey;
  return Color(g, g, g, 1.0f);
}

float Climate::OvercastAlpha(const WeatherSO* weather) {
  if (!weather) return 0;
  const bool rain = weather->raining;
  switch (weather->cloudCoverage) {
    case WeatherSO::cloudCoverages::overcast: return rain ? 0.9f : 0.8f;
    case WeatherSO::cloudCoverages::broken: return rain ? 0.65f : 0.35f;
    default: return 0;
  }
}

void Climate::OnEnable() {
  ListenWhileEnabled(this, &Climate::HandleGameInitialized, &Climate::HandleExpertModeShiftChange);
}

void Climate::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  gameStatus = e.gameStatus;
  InitializeContent();
  StartPassOfTime();
}

void Climate::HandleExpertModeShiftChange(const GameEvent_ExpertModeShiftChange& /*e*/) {
  StartShiftFade();
  InitializeContent();
  StartPassOfTime();
}

void Climate::StartShiftFade() {
  // What the old shift shows last: its end picture (the start picture has faded out by then).
  if (skyPrevious && skyEnd) {
    skyPrevious->sprite = skyEnd->sprite;
    skyPrevious->color = Color::white;
    skyPrevious->SetEnabled(true);
  }
  if (ocean) seaBeforeChange_ = ocean->color;
  shiftFadeLeft_ = 1;
  shiftFade_.Stop();
  ObjRef<SpriteRenderer> previous = skyPrevious;
  shiftFade_ = TweeningExtensionMethods::DoTween01(
      *this,
      [this, previous](float t) {
        shiftFadeLeft_ = 1 - PennerAnimation::CubicEaseInOut(t, 0, 1, 1);
        if (previous) previous->color = Color::white.WithAlpha(shiftFadeLeft_);
      },
      SHIFT_FADE_TIME,
      [previous] {
        if (previous) previous->SetEnabled(false);
      });
}

void Climate::InitializeContent() {
  if (!gameStatus || !gameStatus->timetable) {
    Log::Error("Climate: the game status has no timetable");
    return;
  }
  if (skyStart) skyStart->sprite = gameStatus->timetable->skyStartSprite;
  if (skyEnd) skyEnd->sprite = gameStatus->timetable->skyEndSprite;
  if (skyOvercast) skyOvercast->SetEnabled(OvercastAlpha(gameStatus->weather) > 0);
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
    Color sea = timetable->oceanTint.Evaluate(t);
    const float cover = OvercastAlpha(gameStatus->weather);
    if (cover > 0) {
      const Color g = OvercastGrey(*timetable, t);
      if (skyOvercast) skyOvercast->color = g.WithAlpha(cover);
      // Under full overcast the sea takes the whole grey; lighter cover greys it less.
      sea = Color::Lerp(Color::white, g, std::min(cover / kOvercastGrey, 1.0f)) * sea;
    }
    if (shiftFadeLeft_ > 0) sea = Color::Lerp(sea, seaBeforeChange_, shiftFadeLeft_);
    if (ocean) ocean->color = sea;
    co_await NextFrame{};
  }
  if (skyStart) skyStart->color = transparent;
  Log::Info("Ended pass of time");
}

}  // namespace qs
