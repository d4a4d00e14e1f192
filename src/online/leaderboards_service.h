// LeaderboardsService: the online account bound to this device and the score tables, behind the
// scene component Leaderboards (which forwards to it). One lives per Runtime, so work that is
// under way when a scene unloads (a best score on its way) still finishes; every operation
// holds the service while it runs.
//
//   Task<void> send = service.SendScore(leaderboard::GameScore, 812, {}, true);
//
// Everything runs on the frame thread: operations are Task coroutines that resume there after
// each wait for the backend, so no frame waits on the network. What the player must see goes
// through OnlinePopup by localisation key; the rest is logged.
//
// The account: the user name is the device's identifier (a hash of the machine id) and the
// password is Device::AccountSecret(), an HMAC of the same identifier under its own label, so a
// user name that others may learn does not open the account, while a reinstall on the same
// device finds it again (recovery).
//
// A best score is recorded locally first and marked unsent ("synced" false in the profile)
// until the backend holds it; sends never lower a record the backend holds. At each start the
// service re-sends what is unsent. An invalid session (209) on an operation is renewed once (log
// out, log in) and the operation tried again; only when that fails is the failure shown.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/player_profile_so.h"
#include "online/leaderboard.h"
#include "platform/backend/backend_client.h"
#include "platform/tasks/task.h"

namespace qs {

class LeaderboardsService : public std::enable_shared_from_this<LeaderboardsService> {
 public:
  using Callback = std::function<void()>;
  using ErrorCallback = std::function<void(const TaskError&)>;
  using ScoresCallback = std::function<void(const ScoreList&)>;

  // What SuccessHandler needs of a finished backend operation.
  struct Outcome {
    bool succeeded = false;
    bool canceled = false;
    TaskError error;
  };
  template <class T>
  static Outcome OutcomeOf(const Task<T>& task) {
    return Outcome{task.IsCompletedSuccessfully(), task.IsCanceled(), task.Error()};
  }

  // The service of the current Runtime, made on first use for the data folder in use then: its
  // backend client comes from that folder's online.json (none: the game plays offline).
  static std::shared_ptr<LeaderboardsService> ForCurrentRuntime();
  // The current Runtime's service on this client instead (before its first use: tests and tools
  // that need other time-outs). Replaces none that exists.
  static std::shared_ptr<LeaderboardsService> StartForCurrentRuntime(std::shared_ptr<BackendClient> client);
  // The current Runtime's service if one was made, else null.
  static std::shared_ptr<LeaderboardsService> OfCurrentRuntime();
  // At exit: runs the frame thread's posted continuations until the current Runtime's service
  // has nothing left to do, for at most `limit`; true when it finished. A best score still on
  // its way is not lost either way (it stays unsent in the profile).
  static bool FinishPending(std::chrono::milliseconds limit);

  // A service on this client (null: offline); ForCurrentRuntime uses the data folder's.
  explicit LeaderboardsService(std::shared_ptr<BackendClient> client);
  ~LeaderboardsService();
  LeaderboardsService(const LeaderboardsService&) = delete;
  LeaderboardsService& operator=(const LeaderboardsService&) = delete;

  // ---- State ----------------------------------------------------------------------------------
  // A login or sign-up is under way with the backend; read by polls on worker threads.
  std::atomic<bool> loginLock{false};
  PlayerProfileSO* profile = nullptr;  // the profile held by Profile, taken by Init
  std::string username;                // Device::UniqueId()
  std::string password;                // Device::AccountSecret(); never logged
  // The default failure report: the "DefaultSyncError" popup (the error is not shown).
  ErrorCallback defaultErrCallback;
  // The tables last fetched; each fetch refills its list and hands the same list to its callback.
  ScoreList worldScores;
  ScoreList countryScores;

  BackendClient* client() const { return client_.get(); }
  // A server is set up and can be reached (a server on this machine needs no network).
  bool online() const;
  // The client has a current user with a session.
  bool loggedIn() const;
  // No operation of this service is under way (the program waits for this at exit).
  bool IsIdle() const { return running_.load() == 0; }

  // ---- Session and account ------------------------------------------------------------------
  // Start-up: the account's user name and password (with a server), the profile, then (with consent
  // and an account) a login if needed and the re-send of unsent best scores. Safe to run again.
  Task<void> Init();
  // Consent and a complete profile; otherwise the "AcceptPrivacyWarning" popup and false.
  bool ToSAccepted();
  void ShowOfflinePopup();
  // Logged in when it can be (with consent, online); true when logged in. Without a login the
  // "NoInternetError" popup shows, with or without consent.
  Task<bool> TryKeepOnline();
  Task<bool> Login(Callback cb = {});
  Task<void> SignUp();
  Task<void> RecoverAccount();
  Task<void> LogOut(Callback cb = {});
  Task<void> FillProfileFromBackendUser();
  Task<void> CheckSession();
  Task<void> RefreshSession();
  // The one place backend outcomes are handled: success checks the session and runs `success`;
  // offline shows "NoInternetError"; a failure runs `fail`, or shows the detailed error and then
  // "DefaultSyncError". Fails itself when the failure is not a backend error.
  Task<void> SuccessHandler(Outcome outcome, Callback success, ErrorCallback fail = {});
  template <class T>
  Task<void> SuccessHandler(const Task<T>& finished, Callback success, ErrorCallback fail = {}) {
    return SuccessHandler(OutcomeOf(finished), std::move(success), std::move(fail));
  }

  // ---- Profile and scores -------------------------------------------------------------------
  // Writes nickname, dock name, country and character onto the user object.
  void SetProfileData(BackendObject& user) const;
  Task<void> UpdateProfile(Callback cb = {});
  // Re-sends the local best of the table, silently.
  Task<void> TrySyncScore(leaderboard table);
  // Records `score` as the local best (saved at once, also offline) and sends it.
  Task<void> SendScore(leaderboard table, int score, Callback success = {}, bool silent = true);
  // The player's record in the table (the best one if there are several), or a new unsaved one.
  Task<BackendObject> FetchMyScore(leaderboard table);
  Task<void> FetchScores(leaderboard table, ScoresCallback cb = {});
  Task<void> FetchCountryScores(leaderboard table, std::string country, ScoresCallback cb = {});
  // Rows of the records in their order; a record that does not read is logged and left out.
  static void ReadScoreResults(const std::vector<BackendObject>& records, ScoreList& list);

 private:
  // Counts a running operation and keeps the service alive while it runs.
  class Running {
   public:
    explicit Running(LeaderboardsService& service);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

   private:
    std::shared_ptr<LeaderboardsService> service_;
  };

  // Runs the operation; after an invalid session, logs out and in and runs it once more. The
  // result is the last run's task, finished.
  template <class T>
  Task<Task<T>> Renewing(std::function<Task<T>()> operation);
  // FetchMyScore, then a save of the new score unless the record holds it or more already.
  Task<BackendObject> SaveBest(leaderboard table, int score);
  Task<void> Fetch(leaderboard table, std::optional<std::string> country, ScoresCallback cb);
  // Completes once no login or sign-up is under way, polling every `frequency` ms. Callers check
  // the lock again when they resume, in the same step in which they take it.
  Task<void> LoginLockReleased(int frequency);

  // Takes the profile from Profile (once) and, from its "synced", which tables may be unsent.
  void Ready();
  // The backend login with the device's account, or why there can be none.
  Task<BackendObject> StartLogIn();
  int LocalBest(leaderboard table) const;
  // The backend holds this table's local best now; "synced" once it holds both.
  void MarkSent(leaderboard table, int score);
  // Sends every table whose local best the backend may not hold, without waiting.
  void ResendUnsent();
  // Saves the profile without making the frame wait for the disk.
  void SaveProfile();

  std::shared_ptr<BackendClient> client_;
  std::atomic<int> running_{0};
  std::array<bool, kLeaderboardCount> unsent_{};  // from the profile's "synced" at Init
  bool unsentRead_ = false;
};

}  // namespace qs
