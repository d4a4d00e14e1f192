/*
 * Ties the scene component to the current Runtime's service: the static calls look the service up
 * each time, while service() keeps the one it found first.
 */
#include "online/leaderboards.h"

#include "platform/loop/runtime.h"

namespace qs {

bool Leaderboards::online() { return LeaderboardsService::ForCurrentRuntime()->online(); }

bool Leaderboards::loggedIn() { return LeaderboardsService::ForCurrentRuntime()->loggedIn(); }

ScoreList& Leaderboards::worldScores() { return LeaderboardsService::ForCurrentRuntime()->worldScores; }

ScoreList& Leaderboards::countryScores() { return LeaderboardsService::ForCurrentRuntime()->countryScores; }

LeaderboardsService& Leaderboards::service() {
  if (!service_) service_ = LeaderboardsService::ForCurrentRuntime();
  return *service_;
}

void Leaderboards::Init() {
  if (initialized) return;
  // Set before the start, because Init can come from instance() and again from Awake.
  initialized = true;
  service().Init();  // nobody waits for it
}

void Leaderboards::Awake() {
  // A second component removes its whole object and starts nothing.
  if (instance() != this) {
    qs::Destroy(&sceneObject());
    return;
  }
  Init();
}

}  // namespace qs
