/*
 * Turns the sky and sets the star rate from the day time held in the game status. The
 * game-initialised event supplies that status, prepares the stars and starts the per-frame
 * routine, which reads the status without a null check, so the handler has to reject a null one
 * first.
 */
#include "scenery/firmament.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "core/event_bus.h"
#include "core/game_events.h"
#include "core/scoped_listener.h"
#include "data/game_status_so.h"
#include "platform/device/log.h"
#include "platform/render/particle_system.h"
#include "platform/scene/transform.h"

namespace qs {

namespace {
constexpr float kMaxStarRate = 20.0f;
// Before 6:00 and after 18:00 the stars are already out when the shift starts.
constexpr float kDawn = 0.25f;
constexpr float kDusk = 0.75f;
}  // namespace

void Firmament::OnEnable() { ListenWhileEnabled(this, &Firmament::HandleGameInitialized); }

void Firmament::HandleGameInitialized(const GameEvent_GameInitialized& e) {
  gameStatus = e.gameStatus;
  if (!gameStatus) {
    Log::Error("Firmament: the game-initialised event has no game status");
    return;
  }
  InitializeStars();
  StartRoutine(PassOfTime());
}

float Firmament::DomeAngle(float normalizedDayTime) const {
  // A curve value of 0.25 gives -90 degrees. Values outside 0..1 are clamped, so the dome stays
  // within one turn.
  return -360.0f * std::clamp(apexCurve.Evaluate(normalizedDayTime), 0.0f, 1.0f);
}

void Firmament::SetDomeRotation() {
  const float angle = DomeAngle(gameStatus->normalizedDayTime());
  transform().SetRotation(glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1)));
}

void Firmament::UpdateStars() {
  if (!starsPS || !gameStatus) return;
  starsPS->emission().rateOverTime = starsCurve.Evaluate(gameStatus->normalizedDayTime()) * kMaxStarRate;
}

void Firmament::InitializeStars() {
  UpdateStars();
  if (!starsPS) return;
  const float x = gameStatus->normalizedDayTime();
  // Set before Play so that the system starts with the right choice.
  starsPS->main().prewarm = x < kDawn || x > kDusk;
  starsPS->Play();
}

Routine Firmament::PassOfTime() {
  for (;;) {
    SetDomeRotation();
    // Tested after the rotation, so the dome still takes its final angle; the stars keep their
    // last rate.
    if (gameStatus->normalizedGameTime() >= 1.0f) co_return;
    UpdateStars();
    co_await NextFrame{};
  }
}

}  // namespace qs
