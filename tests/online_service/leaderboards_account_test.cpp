// The device-bound account through the service on the real server: sign-up, the login of the
// next start, recovery on a reinstalled device, a password that the user name does not give
// away, renewal of a revoked session, and the session age that makes the service renew it.
#include <gtest/gtest.h>

#include "online_service_fixture.h"

namespace qs::test {
namespace {

// The standard Base64 of a text's bytes: the password an account would have if it were made
// from its user name.
std::string Base64(const std::string& text) {
  // Each group of three bytes becomes one 24-bit number, cut into four 6-bit indexes into this
  // alphabet. "Man" is 0x4D616E, which gives 19, 22, 5, 46 and so "TWFu". An empty text gives an
  // empty result.
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for texts shorter than two bytes.
  for (; i + 2 < text.size(); i += 3) {
    // The casts matter where char is signed: a byte of 0x80 or more would be extended with ones
    // and spoil the bits of its neighbours.
    const unsigned v = (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
    for (int shift : {18, 12, 6, 0}) out += alphabet[(v >> shift) & 63];
  }
  // One or two bytes are left over. The missing ones count as zero bits and the output is padded
  // to four characters: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i < text.size()) {
    unsigned v = (unsigned char)text[i] << 16;
    if (i + 1 < text.size()) v |= (unsigned char)text[i + 1] << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += i + 1 < text.size() ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

TEST_F(OnlineServiceTest, ASignUpMakesTheAccountAndTheNextStartIsStillLoggedIn) {
  WriteProfile(ConsentingProfile());
  StartRun();
  ASSERT_TRUE(Settle());
  // Consent alone must not create an account: the start stays quiet and logged out until SignUp is
  // called.
  EXPECT_EQ(TakePopups(), Popups{}) << "a start before the sign-up shows nothing";
  EXPECT_FALSE(Leaderboards::loggedIn());

  Task<void> signUp = Service().SignUp();
  Finish(signUp);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakePopups(), Popups{Message("AccountCreated")});
  EXPECT_TRUE(Leaderboards::loggedIn());
  // Both flags are read from the saved profile, so the sign-up has to write them out for the next
  // start to find.
  EXPECT_FALSE(SavedProfile().newAccount);
  EXPECT_TRUE(SavedProfile().synced);
  // The profile is read from the server's side, which also shows the user name that other players
  // can't see.
  const nlohmann::json user = backend->Master("GET", "/users/" + UserId());
  EXPECT_EQ(user.value("nickname", ""), "ANA");
  EXPECT_EQ(user.value("dockname", ""), "SUR");
  EXPECT_EQ(user.value("country", ""), "Spain");
  EXPECT_EQ(user.value("isGirl", false), true);
  EXPECT_EQ(user.value("username", ""), Core().username);

  // No sign-up or log-in is called in this run; the start alone has to end logged in, without a
  // popup.
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Leaderboards::loggedIn());
  EXPECT_FALSE(log.Contains("Online login failed"));
  EXPECT_EQ(TakePopups(), Popups{});
}

TEST_F(OnlineServiceTest, AfterALogOutTheNextStartLogsInWithTheDevicesAccount) {
  SignUpDevice();
  const std::string id = UserId();
  Task<void> logOut = Service().LogOut();
  Finish(logOut);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Leaderboards::loggedIn());
  // The log-out's popups are taken away here so that the last check covers the next start alone.
  TakePopups();

  StartRun();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Leaderboards::loggedIn());
  // The id must be the old one: a start that made a new account would also end logged in.
  EXPECT_EQ(UserId(), id);
  EXPECT_EQ(TakePopups(), Popups{});
}

TEST_F(OnlineServiceTest, LoginsTogetherLogInOnceAndAllEndLoggedIn) {
  SignUpDevice();
  const std::string id = UserId();
  // The log-out comes first so that there is a log-in to do, and so that the sign-up's session
  // doesn't count among those found at the end.
  Task<void> logOut = Service().LogOut();
  Finish(logOut);
  ASSERT_TRUE(Settle());
  int callbacks = 0;
  // The first takes the lock; the others wait for it, and each finds the player logged in.
  std::vector<Task<bool>> logins;
  for (int i = 0; i < 3; ++i) logins.push_back(Service().Login([&] { ++callbacks; }));
  // Checked before any frame is run: the lock must be taken within the call to Login itself, or
  // the second call could start a log-in of its own.
  EXPECT_TRUE(Core().loginLock);
  for (const Task<bool>& login : logins) {
    Finish(login);
    EXPECT_TRUE(login.Result());
  }
  // Callers that only waited get their callback too, not just the one that did the work.
  EXPECT_EQ(callbacks, 3);
  EXPECT_FALSE(Core().loginLock);
  const nlohmann::json where = {{"user", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", id}}}};
  // The condition is JSON, whose quotes and braces have to be escaped to pass in a URL query.
  const nlohmann::json sessions = backend->Master("GET", "/sessions", nullptr, "where=" + UrlEscape(where.dump()));
  EXPECT_EQ(sessions.value("results", nlohmann::json::array()).size(), 1u) << "logged in twice";
}

TEST_F(OnlineServiceTest, ANetworkThatDropsBeforeTheOutcomeShowsTheOfflinePopupAndRunsNoCallback) {
  SignUpDevice();
  BackendClientOptions quick;
  // The total time-out of 1.5 s is shorter than the injected delay of 3 s, so the delayed request
  // can't succeed. The start is settled before the fault is set, so that its own requests don't
  // use it up.
  quick.totalTimeoutMs = 1500;
  StartRunWith(quick);
  ASSERT_TRUE(Settle());
  backend->InjectFault("slow", 1, 3000);
  bool updated = false;
  Task<void> update = Service().UpdateProfile([&] { updated = true; });
  // One frame runs while the network still counts as up, so the update is under way when the
  // connection drops and is not turned down at the outset.
  RunFrame();
  Network::ForceOffline(true);
  Finish(update);
  EXPECT_FALSE(updated);
  EXPECT_EQ(TakeKeyPopups(), Popups{Error("NoInternetError")});
  // The early end must release the lock as well, or later operations would wait on it.
  EXPECT_FALSE(Core().loginLock);
  // The switch isn't tied to the service object, so it is turned off again rather than left on for
  // whatever runs next.
  Network::ForceOffline(false);
}

TEST_F(OnlineServiceTest, TheUserNameGivesNoWayIntoTheAccount) {
  SignUpDevice();
  EXPECT_NE(Core().password, Core().username);
  EXPECT_NE(Core().password, Base64(Core().username));
  EXPECT_EQ(Core().password, Device::AccountSecret());
  // Someone who learned the user name tries what it could be made into.
  BackendClient stranger(backend->settings(), NewDataFolder());
  for (const std::string& guess : {Core().username, Base64(Core().username)}) {
    Task<BackendObject> login = stranger.LogIn(Core().username, guess);
    Finish(login);
    ASSERT_TRUE(login.IsFaulted());
    EXPECT_EQ(login.Error().code, BackendErrorCode::OBJECT_NOT_FOUND) << login.Error().message;
  }
  // The same client and user name get in with the real password, which shows that the refusals
  // above were due to the guesses.
  Task<BackendObject> device = stranger.LogIn(Core().username, Core().password);
  Finish(device);
  EXPECT_TRUE(device.IsCompletedSuccessfully()) << device.Error().message;
}

TEST_F(OnlineServiceTest, ASignUpOnAReinstalledDeviceRecoversTheAccountAndFillsTheProfileFromIt) {
  SignUpDevice();
  const std::string id = UserId();
  TakePopups();

  // The game installed again: a fresh data folder, the same machine, a profile typed anew.
  Reinstall();
  // All four profile fields differ from the account's, so the values found afterwards can't be
  // what was typed.
  PlayerProfileSO typed = ConsentingProfile();
  typed.nickname = "NEW";
  typed.dockname = "ELSEWHERE";
  typed.country = "France";
  typed.isGirl = false;
  WriteProfile(typed);
  StartRun();
  ASSERT_TRUE(Settle());
  // The same call as for a new player: the service finds the account taken and ends in a recovery,
  // with a popup of its own.
  Task<void> signUp = Service().SignUp();
  Finish(signUp);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakePopups(), Popups{Message("AccountRecovered")});
  EXPECT_EQ(UserId(), id);
  const PlayerProfileSO saved = SavedProfile();
  EXPECT_EQ(saved.nickname, "ANA");
  EXPECT_EQ(saved.dockname, "SUR");
  EXPECT_EQ(saved.country, "Spain");
  EXPECT_TRUE(saved.isGirl);
  EXPECT_FALSE(saved.newAccount);

  // Another device with the same profile texts gets an account of its own.
  AnotherDevice();
  SignUpDevice(typed);
  EXPECT_NE(UserId(), id);
}

TEST_F(OnlineServiceTest, ARevokedSessionIsRenewedOnceAndTheOperationGoesThrough) {
  SignUpDevice();
  // Kept to tell a real renewal from an update that got through on the old token.
  const std::string oldToken = SessionToken();
  backend->RevokeSessionsOf(UserId());
  TakePopups();

  Profile().nickname = "RENAMED";
  bool updated = false;
  Task<void> update = Service().UpdateProfile([&] { updated = true; });
  Finish(update);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(updated);
  // The renewal is invisible to the player: a warning in the log, but no popup, and the callback
  // still runs.
  EXPECT_EQ(TakePopups(), Popups{});
  EXPECT_TRUE(log.Contains("no longer valid", LogLevel::Warning));
  EXPECT_EQ(backend->Master("GET", "/users/" + UserId()).value("nickname", ""), "RENAMED");
  EXPECT_NE(SessionToken(), oldToken);
  EXPECT_TRUE(Leaderboards::loggedIn());
}

// The age is taken modulo 24: 25 hours leaves 1 and is kept, 33 leaves 9 and is renewed.
struct SessionAge {
  int hours;
  bool renewed;  // the hours past whole days are more than 8
};

class SessionAgeTest : public OnlineServiceTest, public ::testing::WithParamInterface<SessionAge> {};

TEST_P(SessionAgeTest, TheSessionIsRenewedWhenTheHoursPastWholeDaysExceedEight) {
  SignUpDevice();
  const std::string token = SessionToken();
  // The session is aged in the database, since waiting is not an option. The column names are
  // quoted because SQL folds the case of unquoted names, and createdAt would not be found.
  backend->Sql("UPDATE \"_Session\" SET \"createdAt\" = now() - interval '" + std::to_string(GetParam().hours) +
               " hours' WHERE \"user\" = '" + UserId() + "'");
  // Clears what the sign-up logged, so that a refresh line found below belongs to this check.
  log.Clear();
  Task<void> check = Service().CheckSession();
  Finish(check);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(log.Contains("refreshing session token", LogLevel::Info), GetParam().renewed);
  // The token must change exactly when a renewal is expected; a needless renewal fails the test as
  // much as a missing one. Either way the player stays logged in.
  EXPECT_EQ(SessionToken() != token, GetParam().renewed);
  EXPECT_TRUE(Leaderboards::loggedIn());
}

// Two ages on each side of the limit, one within the first day and one past it: a plain "older
// than 8 hours" rule would fail at 25.
INSTANTIATE_TEST_SUITE_P(Ages, SessionAgeTest,
                         ::testing::Values(SessionAge{2, false}, SessionAge{9, true}, SessionAge{25, false},
                                           SessionAge{33, true}),
                         [](const ::testing::TestParamInfo<SessionAge>& info) {
                           return std::to_string(info.param.hours) + "h";
                         });

}  // namespace
}  // namespace qs::test
