// Leaderboards: the game's online service as a scene component, found or made on first use
// (Leaderboards::instance()->Spawn() makes sure it runs). Its operations are those of the
// Runtime's LeaderboardsService, which holds the account, the session and the score tables and
// finishes its work when the scene that asked for it has gone.
//
//   Leaderboards::instance()->SendScore(leaderboard::GameScore, 812, {}, true);
//   Leaderboards::instance()->FetchScores(leaderboard::GameScore, [](const ScoreList& rows) {...});
#pragma once

#include <string>
#include <vector>

#include "core/singleton.h"
#include "online/leaderboard.h"
#include "online/leaderboards_service.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace qs {

class Leaderboards : public Singleton<Leaderboards> {
 public:
  using Callback = LeaderboardsService::Callback;
  using ErrorCallback = LeaderboardsService::ErrorCallback;
  using ScoresCallback = LeaderboardsService::ScoresCallback;

  // Name of the object instance() makes when the scene has none: instance() gives the one the
  // runtime found before, else the one on an active object of the loaded scene, else a new
  // object "Leaderboards" (initialised).
  static constexpr const char* OBJECT_NAME = "Leaderboards";

  // Nothing: calling it through instance() makes sure the service exists and has started.
  void Spawn() {}

  // A server is set up and can be reached.
  static bool online();
  // The player is logged in (a current user with a session).
  static bool loggedIn();
  // The tables last fetched (they live with the Runtime; a fetch refills them).
  static ScoreList& worldScores();
  static ScoreList& countryScores();

  bool initialized = false;
  // Once: starts the service (login and re-send of unsent bests in the background). instance()
  // calls it at once on an object it makes: inside a build scope Awake comes later, and the
  // service must not wait for it.
  void Init() override;
  void Awake() override;

  LeaderboardsService& service();

  bool ToSAccepted() { return service().ToSAccepted(); }
  void ShowOfflinePopup() { service().ShowOfflinePopup(); }
  Task<bool> TryKeepOnline() { return service().TryKeepOnline(); }
  Task<bool> Login(Callback cb = {}) { return service().Login(std::move(cb)); }
  Task<void> SignUp() { return service().SignUp(); }
  Task<void> RecoverAccount() { return service().RecoverAccount(); }
  Task<void> LogOut(Callback cb = {}) { return service().LogOut(std::move(cb)); }
  Task<void> FillProfileFromBackendUser() { return service().FillProfileFromBackendUser(); }
  Task<void> CheckSession() { return service().CheckSession(); }
  Task<void> RefreshSession() { return service().RefreshSession(); }
  template <class T>
  Task<void> SuccessHandler(const Task<T>& finished, Callback success, ErrorCallback fail = {}) {
    return service().SuccessHandler(finished, std::move(success), std::move(fail));
  }

  void SetProfileData(BackendObject& user) { service().SetProfileData(user); }
  Task<void> UpdateProfile(Callback cb = {}) { return service().UpdateProfile(std::move(cb)); }
  Task<void> TrySyncScore(leaderboard table) { return service().TrySyncScore(table); }
  Task<void> SendScore(leaderboard table, int score, Callback success = {}, bool silent = true) {
    return service().SendScore(table, score, std::move(success), silent);
  }
  Task<BackendObject> FetchMyScore(leaderboard table) { return service().FetchMyScore(table); }
  Task<void> FetchScores(leaderboard table, ScoresCallback cb = {}) {
    return service().FetchScores(table, std::move(cb));
  }
  Task<void> FetchCountryScores(leaderboard table, std::string country, ScoresCallback cb = {}) {
    return service().FetchCountryScores(table, std::move(country), std::move(cb));
  }
  static void ReadScoreResults(const std::vector<BackendObject>& records, ScoreList& list) {
    LeaderboardsService::ReadScoreResults(records, list);
  }

 private:
  std::shared_ptr<LeaderboardsService> service_;
};

}  // namespace qs
