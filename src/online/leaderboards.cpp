#include "online/leaderboards.h"

#include "platform/loop/runtime.h"

namespace qs {

Leaderboards* Leaderboards::instance() {
  if (!_instance) _instance = FindObjectOfType<Leaderboards>();
  if (!_instance) {
    SceneObject& object = NewObject(OBJECT_NAME);
    Leaderboards& created = object.AddComponent<Leaderboards>();
    _instance = &created;
    // Inside a build scope Awake comes later; the service must not wait for it.
    created.Init();
  }
  return _instance.get();
}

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
  initialized = true;
  service().Init();  // nobody waits for it
}

void Leaderboards::Awake() {
  if (instance() != this) {
    qs::Destroy(&sceneObject());
    return;
  }
  Init();
}

}  // namespace qs
