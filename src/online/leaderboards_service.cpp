/*
 * Keeps the player's account, session and best scores in step with the backend, in coroutines. A
 * best is written to the profile first and then sent; one that does not get through stays marked
 * in unsent_ for a later resend. loginLock admits one login or sign-up at a time, and score
 * requests wait while it is held. Saves and table reads go through Renewing, which logs in again
 * once when the session is invalid, and most outcomes end in SuccessHandler. running_ counts the
 * operations under way, so FinishPending can wait for them at exit.
 */
#include "online/leaderboards_service.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "data/profile.h"
#include "online/online_popup.h"
#include "online/task_extensions.h"
#include "platform/backend/backend_error.h"
#include "platform/backend/backend_query.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/device/network.h"
#include "platform/loop/runtime.h"
#include "platform/tasks/main_thread_queue.h"

namespace qs {
namespace {

constexpr const char* kPlayerRole = "player";
// How long the session may live past a whole number of days before it is renewed (the hours
// part of its age, 0 to 23).
constexpr int kSessionRenewHours = 8;
// The lock polls: logins wait briefly, score traffic need not hurry.
constexpr int kLoginPollMs = 25;
constexpr int kScorePollMs = 500;

// Holds the Runtime's service, so that it lives as long as the Runtime (and longer while an
// operation still runs).
class LeaderboardsHolder : public System {
 public:
  // Null until ForCurrentRuntime or StartForCurrentRuntime first fills it.
  std::shared_ptr<LeaderboardsService> service;
};

// The task once it has finished, whatever its outcome: awaiting this never throws.
template <class T>
Task<Task<T>> Settled(const Task<T>& task) {
  // The continuation returns the finished task as a value, so a failure travels inside it. Whoever
  // awaits this has to look at IsFaulted or pass the task on to SuccessHandler.
  return task.ContinueWith([](Task<T> done) { return done; });
}

bool IsInvalidSession(const TaskError& error) { return error.code == BackendErrorCode::INVALID_SESSION_TOKEN; }

std::string Describe(const TaskError& error) {
  return std::to_string(error.code) + " " + std::string(BackendErrorName(error.code)) + ": " + error.message;
}

TaskError NoServer() {
  return MakeBackendError(BackendErrorCode::CONNECTION_FAILED, "No online server is set up (online.json)");
}

TaskError NotLoggedIn() { return MakeBackendError(BackendErrorCode::INVALID_SESSION_TOKEN, "No player is logged in"); }

}  // namespace

// ---- Lifetime ----------------------------------------------------------------------------------

namespace {

// Adds the holder on first use. OfCurrentRuntime looks it up by itself, so that merely asking does
// not create one.
LeaderboardsHolder& Holder() {
  Runtime& runtime = Runtime::Current();
  auto* holder = runtime.GetSystem<LeaderboardsHolder>();
  return holder != nullptr ? *holder : runtime.AddSystem<LeaderboardsHolder>();
}

}  // namespace

// Does not return null: without a configured server the service is still made, with a null client,
// and its operations test for that.
std::shared_ptr<LeaderboardsService> LeaderboardsService::ForCurrentRuntime() {
  LeaderboardsHolder& holder = Holder();
  if (!holder.service) {
    std::shared_ptr<BackendClient> client = BackendClient::FromDataFolder(Device::PersistentDataPath());
    if (!client) Log::Info("No online server is set up; online play is off");
    holder.service = std::make_shared<LeaderboardsService>(std::move(client));
  }
  return holder.service;
}

// The given client is used only if no service exists yet; otherwise it is dropped and the existing
// service returned. Call this before anything reaches ForCurrentRuntime.
std::shared_ptr<LeaderboardsService> LeaderboardsService::StartForCurrentRuntime(
    std::shared_ptr<BackendClient> client) {
  LeaderboardsHolder& holder = Holder();
  if (!holder.service) holder.service = std::make_shared<LeaderboardsService>(std::move(client));
  return holder.service;
}

// Creates nothing: null when there is no Runtime or when no service has been used in it.
std::shared_ptr<LeaderboardsService> LeaderboardsService::OfCurrentRuntime() {
  if (!Runtime::HasCurrent()) return nullptr;
  auto* holder = Runtime::Current().GetSystem<LeaderboardsHolder>();
  return holder != nullptr ? holder->service : nullptr;
}

bool LeaderboardsService::FinishPending(std::chrono::milliseconds limit) {
  std::shared_ptr<LeaderboardsService> service = OfCurrentRuntime();
  if (!service) return true;
  const auto end = std::chrono::steady_clock::now() + limit;
  // Blocks the calling thread and drains the main-thread queue itself, so work queued there can
  // still run and finish. The deadline is tested between rounds, so one long drain can overrun the
  // limit, and a limit of zero returns false at once if anything is pending.
  while (!service->IsIdle() || MainThreadQueue::PendingCount() > 0) {
    if (std::chrono::steady_clock::now() >= end) {
      Log::Warning("Online work still under way at exit; what it was sending is sent at the next start");
      return false;
    }
    MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

LeaderboardsService::LeaderboardsService(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {
  // Ignores the error it is given and shows one fixed message; callers with something more precise
  // to say show it themselves.
  defaultErrCallback = [](const TaskError&) { OnlinePopup::ShowError("DefaultSyncError"); };
}

LeaderboardsService::~LeaderboardsService() = default;

// Counts one operation and holds the service for as long as the coroutine's frame lives, through
// each wait and on every way out, exceptions included. It needs a service that a shared_ptr
// already owns.
LeaderboardsService::Running::Running(LeaderboardsService& service) : service_(service.shared_from_this()) {
  ++service_->running_;
}

// The count is lowered before the member pointer is released, so the service still exists at this
// point.
LeaderboardsService::Running::~Running() { --service_->running_; }

// False without a client, as loggedIn is too, so code that has seen either return true can use
// client_ without a null test.
bool LeaderboardsService::online() const { return client_ && Network::CanReach(client_->settings().serverURL); }

bool LeaderboardsService::loggedIn() const { return client_ && client_->IsAuthenticated(); }

// ---- Session and account -----------------------------------------------------------------------

Task<void> LeaderboardsService::Init() {
  Running running(*this);
  // The account only means something with a server: without one, no device id is made (it would
  // load and set up the whole crypto library, 2 MB of a headless shift's memory, for nothing).
  if (client_ && (username.empty() || password.empty())) {
    // Both are set together even if only one was missing, since they are used as a pair. When the
    // device yields none, startup goes on and StartLogIn later answers with an error.
    username = Device::UniqueId();
    password = Device::AccountSecret();
    if (username.empty() || password.empty()) Log::Error("This device has no identifier; online play is off");
  }
  // Has to come before the first use of profile, which may be null until then.
  Ready();
  // While newAccount is set, startup makes no login; a successful sign-up or a recovery clears it.
  if (!profile->playOnline || profile->newAccount) co_return;
  if (!loggedIn()) {
    Task<bool> login = Login();
    if (!co_await login) co_return;
  }
  // Also when the session was kept from the last run: a send that failed then is not lost.
  if (!profile->synced) ResendUnsent();
}

// More than a query: a missing field or online play switched off also brings up the privacy
// warning. It calls Ready itself, so it can be the first call made.
bool LeaderboardsService::ToSAccepted() {
  Ready();
  if (profile->playOnline && !profile->nickname.empty() && !profile->dockname.empty() && !profile->country.empty()) {
    return true;
  }
  OnlinePopup::ShowError("AcceptPrivacyWarning");
  return false;
}

void LeaderboardsService::ShowOfflinePopup() { OnlinePopup::ShowError("NoInternetError"); }

// True only if online play is on, the server can be reached and a session exists at the end. With
// online play off it returns false, and shows no popup if the server is reachable and an old
// session is still there.
Task<bool> LeaderboardsService::TryKeepOnline() {
  Running running(*this);
  Ready();
  bool result = false;
  if (profile->playOnline && online()) {
    if (!loggedIn()) {
      Task<bool> login = Login();
      co_await login;
    }
    result = loggedIn();
  }
  // Asked afresh, because the network or the session may have changed while the login was awaited.
  if (!online() || !loggedIn()) ShowOfflinePopup();
  co_return result;
}

// True means a session exists afterwards, whether made here, by an earlier login or by the one
// this call waited for. cb runs only in that case.
Task<bool> LeaderboardsService::Login(Callback cb) {
  Running running(*this);
  if (!ToSAccepted()) co_return false;
  // Checked again after each wait: another waiter may have taken the lock first.
  while (loginLock) {
    Task<void> unlocked = LoginLockReleased(kLoginPollMs);
    co_await unlocked;
  }
  // The holder of the lock may have logged in during the wait, and then a second request is not
  // sent.
  if (loggedIn()) {
    if (cb) cb();
    co_return true;
  }
  // Nothing suspends between the loop's last test and this line, so another coroutine on the same
  // thread cannot take the lock in between.
  loginLock = true;
  try {
    Task<BackendObject> login = StartLogIn();
    Task<Task<BackendObject>> settled = Settled(login);
    Task<BackendObject> done = co_await settled;
    if (done.IsFaulted()) Log::Warning("Online login failed: " + Describe(done.Error()));
    // Runs with the lock still held, which keeps the session check inside it from starting a
    // renewal. It may throw for an error that is not the backend's; the handler below takes that.
    Task<void> handled = SuccessHandler(done, [] {});
    co_await handled;
  } catch (const std::exception& e) {
    Log::Error(std::string("Online login: ") + e.what());
    defaultErrCallback(TaskError{TaskError::EXCEPTION, e.what()});
  }
  // Reached after a caught exception as well. If the lock stayed set, later logins and score
  // requests would wait for ever.
  loginLock = false;
  // The answer comes from the session itself and not from the outcome handled above.
  if (!loggedIn()) co_return false;
  if (cb) cb();
  co_return true;
}

Task<void> LeaderboardsService::SignUp() {
  Running running(*this);
  if (!ToSAccepted()) co_return;
  if (!online()) {
    ShowOfflinePopup();
    co_return;
  }
  // Checked again after each wait: another waiter may have taken the lock first.
  while (loginLock) {
    Task<void> unlocked = LoginLockReleased(kLoginPollMs);
    co_await unlocked;
  }
  loginLock = true;
  // A callback releases the lock itself; a recovery it starts takes the lock again, and that one
  // is not for this sign-up to release.
  auto released = std::make_shared<bool>(false);
  try {
    BackendObject user(BackendObject::kUserClass);
    SetProfileData(user);
    // client_ is set here, because online() was true above. The user carries the profile's fields,
    // the call the device's name and password.
    Task<BackendObject> signUp = client_->SignUp(user, username, password);
    Task<Task<BackendObject>> settled = Settled(signUp);
    Task<BackendObject> done = co_await settled;
    if (done.IsFaulted()) Log::Warning("Online sign-up failed: " + Describe(done.Error()));
    auto self = shared_from_this();
    Task<void> handled = SuccessHandler(
        done,
        [self, released] {
          self->loginLock = false;
          *released = true;
          self->profile->newAccount = false;
          self->SaveProfile();
          OnlinePopup::ShowMessage("Great!", "AccountCreated");
          // Bests made before the account existed are sent now, not taken as sent.
          if (!self->profile->synced) self->ResendUnsent();
        },
        [self, released](const TaskError& error) {
          self->loginLock = false;
          *released = true;
          // The username and password come from the device, so an existing account is opened by
          // logging in with the same pair. That login waits on the lock, which is why it is
          // released first.
          if (error.message == kAccountExistsMessage) {
            self->RecoverAccount();  // not waited for
          } else {
            OnlinePopup::ShowError(error.message);
          }
        });
    co_await handled;
  } catch (const std::exception& e) {
    Log::Error(std::string("Online sign-up: ") + e.what());
  }
  // SuccessHandler may run neither callback, for instance when the network has gone; the lock is
  // then still this sign-up's to release.
  if (!*released) loginLock = false;
  // Done after a failed sign-up too. Neither fetch is awaited, and each waits for the lock by
  // itself if a recovery holds it.
  if (online()) {
    FetchScores(leaderboard::GameScore);
    FetchCountryScores(leaderboard::GameScore, profile->country);
  }
}

Task<void> LeaderboardsService::RecoverAccount() {
  Running running(*this);
  Task<bool> login = Login();
  if (!co_await login) {
    defaultErrCallback(TaskError{});
    co_return;
  }
  Task<void> fill = FillProfileFromBackendUser();
  co_await fill;
  // The fill has early exits that leave this flag alone, so it is cleared here once the login has
  // shown that the account exists.
  profile->newAccount = false;
  SaveProfile();
  OnlinePopup::ShowMessage("Great!", "AccountRecovered");
  if (!profile->synced) ResendUnsent();
}

Task<void> LeaderboardsService::LogOut(Callback cb) {
  Running running(*this);
  // Without a client a finished task stands in, so the rest of the method needs no second path.
  Task<void> logOut = client_ ? client_->LogOut() : Task<void>::FromResult();
  Task<Task<void>> settled = Settled(logOut);
  Task<void> done = co_await settled;
  // A caller that awaits LogOut goes on without waiting for cb or for the popup of a failure.
  SuccessHandler(done, std::move(cb));  // not waited for
}

// Changes the profile in memory only; saving it is the caller's part.
Task<void> LeaderboardsService::FillProfileFromBackendUser() {
  Running running(*this);
  Task<bool> keep = TryKeepOnline();
  if (!co_await keep) co_return;
  std::optional<BackendObject> user = client_->CurrentUser();
  if (!user) co_return;
  std::string why;
  std::optional<std::string> nickname = user->GetString("nickname", &why);
  if (nickname) profile->nickname = *nickname;
  // Each field is read only if the one before it was, so why keeps the reason of the first
  // failure. If country does not read, nickname and dockname are already replaced while country
  // and isGirl keep their old values.
  std::optional<std::string> dockname = nickname ? user->GetString("dockname", &why) : std::nullopt;
  if (dockname) profile->dockname = *dockname;
  std::optional<std::string> country = dockname ? user->GetString("country", &why) : std::nullopt;
  if (country) profile->country = *country;
  std::optional<bool> isGirl = country ? user->GetBool("isGirl", &why) : std::nullopt;
  if (!isGirl) {
    Log::Error("The online profile does not read: " + why);
    co_return;
  }
  profile->isGirl = *isGirl;
  profile->newAccount = false;
  // The bests are not read back; what this device holds unsent is sent by the caller.
}

Task<void> LeaderboardsService::CheckSession() {
  Running running(*this);
  if (!client_) co_return;
  Task<std::optional<BackendSession>> current = client_->CurrentSession();
  std::optional<BackendSession> session = co_await current;
  // A session with no creation time has no age to judge, so it is left as it is.
  if (!session || !session->createdAt) co_return;
  const auto age = std::chrono::system_clock::now() - *session->createdAt;
  // An age of 57 hours gives 57 % 24 = 9, above 8, and the session is renewed; 50 hours gives 2
  // and it is kept.
  const long long hours = std::chrono::duration_cast<std::chrono::hours>(age).count() % 24;
  // A login under way makes a new session; renewing inside it would wait for itself.
  if (hours > kSessionRenewHours && !loginLock) {
    Task<void> refresh = RefreshSession();
    co_await refresh;
  }
}

Task<void> LeaderboardsService::RefreshSession() {
  Running running(*this);
  Log::Info("refreshing session token");
  // The log-out has to finish first, because Login returns at once while a session still exists.
  Task<void> logOut = LogOut();
  co_await logOut;
  Task<bool> login = Login();
  co_await login;
}

// The tests run in order of precedence. Success, or a cancelled task while online, checks the
// session and then runs success. Otherwise being offline shows its popup and runs neither
// callback. Then fail, if given, takes the error alone. Without it, a backend error is shown and
// passed to the default callback.
Task<void> LeaderboardsService::SuccessHandler(Outcome outcome, Callback success, ErrorCallback fail) {
  Running running(*this);
  if (outcome.succeeded || (outcome.canceled && online())) {
    Task<void> check = CheckSession();
    // Awaited before success runs, so a due renewal is over by the time the callback makes
    // requests of its own.
    co_await check;
    if (success) success();
    co_return;
  }
  if (!online()) {
    ShowOfflinePopup();
    co_return;
  }
  if (fail) {
    fail(outcome.error);
    co_return;
  }
  // Leaves through the returned task, so a caller that gives no fail and awaits this has to be
  // ready for an exception.
  if (outcome.error.code <= 0) throw TaskException(outcome.error);  // not the backend's
  // An invalid session has been renewed once already (Renewing); the failure stands.
  OnlinePopup::ShowError("The request to the server failed.\n" + outcome.error.message +
                         std::string(BackendErrorName(outcome.error.code)));
  defaultErrCallback(outcome.error);
}

// Runs the operation and, if its session proves invalid, logs in anew and runs it once more. It
// can therefore be called twice and must build its request afresh, without using up what it
// captured. A failure comes back inside the returned task and is not thrown.
template <class T>
Task<Task<T>> LeaderboardsService::Renewing(std::function<Task<T>()> operation) {
  Running running(*this);
  Task<T> first = operation();
  Task<Task<T>> settledFirst = Settled(first);
  Task<T> done = co_await settledFirst;
  // A missing login gives the same error code as an expired session. The authentication test tells
  // them apart: with no session there is nothing to renew, and the failure is returned as it
  // stands.
  if (!done.IsFaulted() || !IsInvalidSession(done.Error()) || !client_ || !client_->IsAuthenticated()) co_return done;
  Log::Warning("The online session is no longer valid; logging in again");
  Task<void> logOut = LogOut();
  co_await logOut;
  Task<bool> login = Login();
  co_await login;
  // Reads also go through without a session: they are tried again either way.
  Task<T> second = operation();
  Task<Task<T>> settledSecond = Settled(second);
  co_return co_await settledSecond;
}

Task<void> LeaderboardsService::LoginLockReleased(int frequency) {
  // frequency is a polling interval, 25 or 500 ms here. The lock can be taken again before the
  // waiter resumes, so callers test it in a loop. The captured pointer keeps the service alive
  // while the poll runs.
  return TaskExtensions::WaitUntil([self = shared_from_this()] { return !self->loginLock; }, frequency);
}

// ---- Profile and scores ------------------------------------------------------------------------

void LeaderboardsService::SetProfileData(BackendObject& user) const {
  // FillProfileFromBackendUser reads these four names back, ReadScoreResults uses the first three
  // and the country query uses "country", so a change of name has to be made in each.
  user.Set("nickname", profile->nickname);
  user.Set("dockname", profile->dockname);
  user.Set("country", profile->country);
  user.Set("isGirl", profile->isGirl);
}

Task<void> LeaderboardsService::UpdateProfile(Callback cb) {
  Running running(*this);
  Task<bool> keep = TryKeepOnline();
  if (!co_await keep) co_return;
  auto self = shared_from_this();
  Task<Task<BackendObject>> renewing = Renewing<BackendObject>([self] {
    // Looked up inside the operation, so that a second run after a new login saves the user of the
    // new session.
    std::optional<BackendObject> user = self->client_->CurrentUser();
    if (!user) return Task<BackendObject>::FromError(NotLoggedIn());
    self->SetProfileData(*user);
    return self->client_->Save(std::move(*user));
  });
  Task<BackendObject> done = co_await renewing;
  if (done.IsFaulted()) Log::Warning("The online profile was not saved: " + Describe(done.Error()));
  try {
    Task<void> handled = SuccessHandler(done, std::move(cb));
    co_await handled;
  } catch (const std::exception& e) {
    Log::Error(std::string("Saving the online profile: ") + e.what());
  }
}

Task<void> LeaderboardsService::TrySyncScore(leaderboard table) {
  Running running(*this);
  // LocalBest reads the profile before SendScore gets to call Ready, so Ready must have run
  // earlier.
  Task<void> send = SendScore(table, LocalBest(table), {}, true);
  co_await send;
}

// Replaces the stored best without comparing, so the caller must pass a score that is the best:
// with 812 stored, passing 500 would leave 500.
Task<void> LeaderboardsService::SendScore(leaderboard table, int score, Callback success, bool silent) {
  Running running(*this);
  Ready();
  if (table == leaderboard::ExpertGameScore) {
    profile->expertHighscore = score;
  } else {
    profile->highscore = score;
  }
  // Marked and saved before any network work, so a send that fails, or a program that ends in the
  // middle, leaves the best to be sent later.
  unsent_[static_cast<size_t>(table)] = true;
  profile->synced = false;
  SaveProfile();

  Task<bool> keep = TryKeepOnline();
  // With no connection or login the score simply stays marked as unsent.
  if (!co_await keep) co_return;
  try {
    while (loginLock) {
      Task<void> unlocked = LoginLockReleased(kScorePollMs);
      co_await unlocked;
    }
    auto self = shared_from_this();
    Task<Task<BackendObject>> renewing =
        Renewing<BackendObject>([self, table, score] { return self->SaveBest(table, score); });
    Task<BackendObject> done = co_await renewing;
    if (done.IsFaulted()) {
      Log::Warning("The best score of " + std::string(LeaderboardName(table)) +
                   " was not sent: " + Describe(done.Error()) + "; it is sent again later");
    }
    // success also runs when the backend already held an equal or better score and nothing was
    // written. The failure callback is always given, so a backend error is not shown twice or
    // thrown. silent mutes only that callback; the offline popup still appears.
    Task<void> handled = SuccessHandler(
        done,
        [self, table, score, success] {
          self->MarkSent(table, score);
          if (success) success();
        },
        [self, silent](const TaskError& error) {
          if (!silent) self->defaultErrCallback(error);
        });
    co_await handled;
  } catch (const std::exception& e) {
    Log::Error(std::string("Sending the best score: ") + e.what());
  }
}

// Reads before it writes, so a lower score does not replace a better one made on another device:
// with 900 held and 812 offered, nothing is saved.
Task<BackendObject> LeaderboardsService::SaveBest(leaderboard table, int score) {
  Running running(*this);
  Task<BackendObject> mine = FetchMyScore(table);
  BackendObject record = co_await mine;
  // A new record already carries a score of 0. Counted as held, it would keep a first best of 0
  // from being saved at all.
  std::optional<int> held = record.IsNew() ? std::nullopt : record.GetInt("score");
  if (held && *held >= score) co_return record;  // the backend holds this best, or a better one
  record.Set("score", score);
  Task<BackendObject> save = client_->Save(std::move(record));
  co_return co_await save;
}

// Gives the player's highest record in the table, or a fresh one that exists only in memory until
// it is saved.
Task<BackendObject> LeaderboardsService::FetchMyScore(leaderboard table) {
  Running running(*this);
  while (loginLock) {
    Task<void> unlocked = LoginLockReleased(kScorePollMs);
    co_await unlocked;
  }
  // Thrown inside a coroutine, so it becomes this task's failure; through SaveBest it reaches
  // Renewing as an ordinary outcome.
  if (!client_) throw TaskException(NoServer());
  std::optional<BackendObject> me = client_->CurrentUser();
  if (!me || !client_->IsAuthenticated()) throw TaskException(NotLoggedIn());
  const std::string className(LeaderboardName(table));
  BackendQuery query(className);
  query.Include("player").OrderByDescending("score").WhereEqualTo("player", *me);
  Task<std::optional<BackendObject>> first = client_->First(query);
  std::optional<BackendObject> found = co_await first;
  if (found) co_return *found;
  BackendObject record(className);
  record.Set("player", *me);
  record.Set("score", 0);
  // Only the player may write the record, while everyone may read it, which the public tables
  // need. These rights are set on a new record alone; one that was found keeps its own.
  BackendAcl acl;
  acl.SetReadAccess(me->objectId(), true);
  acl.SetWriteAccess(me->objectId(), true);
  acl.SetPublicReadAccess(true);
  acl.SetRoleReadAccess(kPlayerRole, true);
  record.SetAcl(acl);
  co_return record;
}

Task<void> LeaderboardsService::FetchScores(leaderboard table, ScoresCallback cb) {
  return Fetch(table, std::nullopt, std::move(cb));
}

Task<void> LeaderboardsService::FetchCountryScores(leaderboard table, std::string country, ScoresCallback cb) {
  return Fetch(table, std::move(country), std::move(cb));
}

// A country narrows the query, and none means the world table. A failure is only logged: no popup
// appears, cb does not run and the rows fetched earlier remain.
Task<void> LeaderboardsService::Fetch(leaderboard table, std::optional<std::string> country, ScoresCallback cb) {
  Running running(*this);
  const char* what = country ? "country" : "world";
  try {
    while (loginLock) {
      Task<void> unlocked = LoginLockReleased(kScorePollMs);
      co_await unlocked;
    }
    if (!client_) throw TaskException(NoServer());
    BackendQuery query{std::string(LeaderboardName(table))};
    query.Include("player").OrderByDescending("score");
    if (country) {
      // The country belongs to the user and not to the score, so an inner query picks the users
      // and the outer one keeps the records whose player is among them.
      BackendQuery users(BackendObject::kUserClass);
      users.WhereEqualTo("country", *country);
      query.WhereMatchesQuery("player", users);
    }
    auto self = shared_from_this();
    // The query is captured by copy, so a second run after a new login sends the same one.
    Task<Task<std::vector<BackendObject>>> renewing =
        Renewing<std::vector<BackendObject>>([self, query] { return self->client_->Find(query); });
    Task<std::vector<BackendObject>> done = co_await renewing;
    const std::vector<BackendObject>& records = done.Result();  // a failure throws
    // The choice depends on the country and not on the table, so fetching the expert scores
    // replaces normal ones in the same list. cb receives this shared list, which the next fetch
    // refills.
    ScoreList& list = country ? countryScores : worldScores;
    ReadScoreResults(records, list);
    if (cb) cb(list);
  } catch (const TaskException& e) {
    Log::Error(std::string("The ") + what + " table of " + std::string(LeaderboardName(table)) +
               " was not fetched: " + Describe(e.error()));
  } catch (const std::exception& e) {
    Log::Error(std::string("The ") + what + " table was not fetched: " + e.what());
  }
}

// Keeps the order of the records. One without a player is skipped silently; one that does not read
// is logged and left out, and the rest still make rows.
void LeaderboardsService::ReadScoreResults(const std::vector<BackendObject>& records, ScoreList& list) {
  list.clear();
  for (const BackendObject& record : records) {
    if (!record.Has("player")) continue;
    std::string why;
    std::optional<BackendObject> player = record.GetObject("player", &why);
    if (player && player->className() != BackendObject::kUserClass) {
      why = "\"player\" is not a user";
      // Emptied so that the chain below falls through to the log with the reason just set.
      player.reset();
    }
    std::optional<std::string> nickname = player ? player->GetString("nickname", &why) : std::nullopt;
    std::optional<std::string> dockname = nickname ? player->GetString("dockname", &why) : std::nullopt;
    std::optional<std::string> country = dockname ? player->GetString("country", &why) : std::nullopt;
    std::optional<int> score = country ? record.GetInt("score", &why) : std::nullopt;
    if (!score) {
      Log::Error("A score record " + record.objectId() + " is left out of the table: " + why);
      continue;
    }
    list.emplace_back(*nickname + "\t" + *dockname + "\n" + *country, *score);
  }
}

// ---- Local bests ---------------------------------------------------------------------------------

int LeaderboardsService::LocalBest(leaderboard table) const {
  return table == leaderboard::ExpertGameScore ? profile->expertHighscore : profile->highscore;
}

void LeaderboardsService::MarkSent(leaderboard table, int score) {
  // A better best recorded while this one was on its way is still to be sent.
  if (score < LocalBest(table)) return;
  unsent_[static_cast<size_t>(table)] = false;
  // The profile has a single flag for both tables, so it turns true only when neither is waiting.
  // If the normal best is sent while the expert one waits, the flag stays false.
  for (bool unsent : unsent_) {
    if (unsent) return;
  }
  profile->synced = true;
  SaveProfile();
}

void LeaderboardsService::ResendUnsent() {
  for (int i = 0; i < kLeaderboardCount; ++i) {
    // Started and not awaited; each send counts as an operation of its own, so the exit still
    // waits for it.
    if (unsent_[static_cast<size_t>(i)]) TrySyncScore(static_cast<leaderboard>(i));
  }
}

// May be called any number of times; operations call it before they use the profile.
void LeaderboardsService::Ready() {
  if (profile == nullptr) profile = Profile::instance()->profile;
  if (!unsentRead_) {
    unsentRead_ = true;
    // The saved flag does not say which table was waiting, so false marks both. This is done once,
    // since a later refill would mark a table already sent. Sending one again costs a read, as
    // SaveBest compares first.
    unsent_.fill(!profile->synced);
  }
}

// Missing requirements come back as failed tasks and not as exceptions, so Login handles them like
// a refusal from the server.
Task<BackendObject> LeaderboardsService::StartLogIn() {
  if (!client_) return Task<BackendObject>::FromError(NoServer());
  if (username.empty() || password.empty()) {
    return Task<BackendObject>::FromError(
        MakeBackendError(BackendErrorCode::VALIDATION_FAILED, "This device has no identifier"));
  }
  return client_->LogIn(username, password);
}

void LeaderboardsService::SaveProfile() {
  if (profile == nullptr) return;
  // Written on a worker (a durable write costs more than a frame); counted as running, so the
  // program's exit waits for it.
  ++running_;
  // The captured pointer keeps the service alive until the count is lowered. Were that step left
  // out, FinishPending would wait until its limit. Whether the write succeeded is not looked at
  // here.
  profile->SaveAsync().ContinueWith([self = shared_from_this()](const Task<bool>&) { --self->running_; });
}

}  // namespace qs
