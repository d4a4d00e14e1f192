// Accounts against the real server: sign-up, the session kept for the next run, log-in and
// log-out, the taken user name, a revoked session, and what other players may read of a user.
#include <sys/stat.h>

#include "online_fixture.h"

namespace qs::test {
namespace {

using namespace std::chrono_literals;

// Two clients on one data folder stand for two runs of the game. The inner scope destroys the
// first before the second is made, so whatever the second knows about the user comes from the
// folder and the server, not from memory shared with the first.
TEST_F(OnlineTest, SignUpMakesTheCurrentUserAndTheNextRunIsStillLoggedIn) {
  const Player p = MakePlayer();
  {
    auto client = NewClient();
    EXPECT_FALSE(client->IsAuthenticated());
    BackendObject user = SignUp(*client, p);
    EXPECT_FALSE(user.objectId().empty());
    ASSERT_TRUE(client->IsAuthenticated());
    EXPECT_EQ(client->CurrentUser()->objectId(), user.objectId());
    EXPECT_EQ(client->CurrentUser()->GetString("nickname"), p.nickname);
  }
  // The session file is the player's alone.
  struct stat info {};
  ASSERT_EQ(::stat((dataDir + "/" + SessionStore::kFileName).c_str(), &info), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits: 0100600 & 0777
  // gives 0600, which is read and write for the owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // No SignUp or LogIn is called on this client; it must be authenticated as soon as it is
  // constructed.
  auto nextRun = NewClient();
  ASSERT_TRUE(nextRun->IsAuthenticated());
  EXPECT_EQ(nextRun->CurrentUser()->GetString("dockname"), p.dockname);
  EXPECT_EQ(nextRun->CurrentUser()->GetBool("isGirl"), true);
  // The kept token is one the server still honours, and the session tells its age.
  std::optional<BackendSession> session = Await(nextRun->CurrentSession());
  ASSERT_TRUE(session.has_value());
  ASSERT_TRUE(session->createdAt.has_value());
  // createdAt is stamped by the server's clock and now() by this process, so the difference may
  // come out slightly negative. The absolute value accepts either direction, within five minutes.
  const auto age = std::chrono::system_clock::now() - *session->createdAt;
  EXPECT_LT(std::chrono::abs(age), 5min);
}

TEST_F(OnlineTest, LogOutForgetsTheUserAndLogInOnTheNextRunBringsTheProfileBack) {
  const Player p = MakePlayer("France");
  auto client = NewClient();
  SignUp(*client, p);
  Await(client->LogOut());
  EXPECT_FALSE(client->IsAuthenticated());
  EXPECT_FALSE(client->CurrentUser().has_value());
  EXPECT_FALSE(std::filesystem::exists(dataDir + "/" + SessionStore::kFileName));
  // Without a session the task succeeds with an empty value. A faulted task would already be
  // reported as a test failure inside Await.
  EXPECT_EQ(Await(client->CurrentSession()), std::nullopt);

  auto nextRun = NewClient();
  EXPECT_FALSE(nextRun->IsAuthenticated());
  // The profile is not sent again here, just the user name and password, so the nickname and
  // country checked below come from the server.
  BackendObject user = Await(nextRun->LogIn(p.username, p.password));
  EXPECT_TRUE(nextRun->IsAuthenticated());
  EXPECT_EQ(user.GetString("nickname"), p.nickname);
  EXPECT_EQ(user.GetString("country"), "France");
  EXPECT_EQ(user.GetString("username"), p.username);  // the owner sees its own user name
  EXPECT_TRUE(std::filesystem::exists(dataDir + "/" + SessionStore::kFileName));
}

// Both clients use the same Player but different folders, so the second has the credentials and no
// kept session. The failed sign-up is what tells a caller that the account exists and that a
// log-in should follow.
TEST_F(OnlineTest, RecoveryOnAFreshDataFolderLogsInWithTheSameCredentials) {
  const Player p = MakePlayer();
  auto first = NewClient();
  SignUp(*first, p);

  // The game installed again: nothing kept, the same device-bound credentials.
  auto reinstalled = NewClient(OtherDevice());
  EXPECT_FALSE(reinstalled->IsAuthenticated());
  TaskError taken = FailureOf(reinstalled->SignUp(UserWithProfile(p), p.username, p.password));
  EXPECT_EQ(taken.code, BackendErrorCode::USERNAME_TAKEN);
  EXPECT_EQ(taken.message, kAccountExistsMessage);
  // The refused sign-up must leave no half-made session, otherwise the log-in below would prove
  // nothing.
  EXPECT_FALSE(reinstalled->IsAuthenticated());

  BackendObject user = Await(reinstalled->LogIn(p.username, p.password));
  // Equal object ids show that the old account came back, not a second one with the same profile.
  EXPECT_EQ(user.objectId(), first->CurrentUser()->objectId());
  EXPECT_EQ(user.GetString("dockname"), p.dockname);
}

TEST_F(OnlineTest, AWrongPasswordIsRefusedAndLeavesNoCurrentUser) {
  const Player p = MakePlayer();
  // The account is made from another folder on purpose. Signing up on dataDir would leave a
  // session there, and the client below would start authenticated whatever the log-in did.
  SignUp(*NewClient(OtherDevice()), p);
  auto client = NewClient();
  TaskError refused = FailureOf(client->LogIn(p.username, "not-" + p.password));
  // A wrong password is reported with the not-found code, so callers can't rely on a separate code
  // for it.
  EXPECT_EQ(refused.code, BackendErrorCode::OBJECT_NOT_FOUND);
  EXPECT_FALSE(client->IsAuthenticated());
}

TEST_F(OnlineTest, ARevokedSessionGives209UntilTheClientLogsOutAndInAgain) {
  const Player p = MakePlayer();
  auto client = NewClient();
  BackendObject user = SignUp(*client, p);
  // The revocation happens on the server alone; the client still holds its token and learns of the
  // loss from its next request.
  backend->RevokeSessionsOf(user.objectId());

  TaskError session = FailureOf(client->CurrentSession());
  EXPECT_EQ(session.code, BackendErrorCode::INVALID_SESSION_TOKEN);
  EXPECT_EQ(BackendErrorName(session.code), "InvalidSessionToken");
  // The failed request has not cleared the current user, so it can still be read and edited here.
  // The save then shows that writes are refused with the same code as the session query.
  BackendObject profile = *client->CurrentUser();
  profile.Set("dockname", "North Quay");
  EXPECT_EQ(FailureOf(client->Save(profile)).code, BackendErrorCode::INVALID_SESSION_TOKEN);

  // The log-out of a dead session succeeds locally; the log-in makes a new one.
  Await(client->LogOut());
  EXPECT_FALSE(client->IsAuthenticated());
  Await(client->LogIn(p.username, p.password));
  EXPECT_TRUE(Await(client->CurrentSession()).has_value());
}

TEST_F(OnlineTest, SavingTheCurrentUserUpdatesTheServerAndTheKeptCopy) {
  const Player p = MakePlayer();
  auto client = NewClient();
  SignUp(*client, p);
  BackendObject me = *client->CurrentUser();
  me.Set("nickname", "RENAMED");
  me.Set("isGirl", false);
  Await(client->Save(me));
  EXPECT_EQ(client->CurrentUser()->GetString("nickname"), "RENAMED");
  // A new client on the same folder must see the change too, so the save has to update the kept
  // copy as well as the one in memory.
  EXPECT_EQ(NewClient()->CurrentUser()->GetBool("isGirl"), false);

  BackendQuery byId(BackendObject::kUserClass);
  byId.WhereEqualTo("objectId", me.objectId());
  // This client has an empty folder and no account, so its answer can only come from the server.
  std::optional<BackendObject> stored = Await(NewClient(OtherDevice())->First(byId));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->GetString("nickname"), "RENAMED");
}

TEST_F(OnlineTest, OtherPlayersReadTheProfileFieldsButNeverTheUserName) {
  const Player mine = MakePlayer();
  auto me = NewClient();
  BackendObject myUser = SignUp(*me, mine);
  // The record gives the include query below a row whose player is this user.
  SaveScore(*me, "GameScore", 123);

  auto other = NewClient(OtherDevice());
  SignUp(*other, MakePlayer());
  auto anonymous = NewClient(OtherDevice());
  // Signed-in and anonymous readers are held to the same rule: having an account gives no extra
  // view of someone else's.
  for (BackendClient* reader : {other.get(), anonymous.get()}) {
    BackendQuery byId(BackendObject::kUserClass);
    byId.WhereEqualTo("objectId", myUser.objectId());
    std::optional<BackendObject> seen = Await(reader->First(byId));
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->GetString("nickname"), mine.nickname);
    EXPECT_FALSE(seen->Has("username"));

    // Through a table's include as well.
    BackendQuery record("GameScore");
    // Include asks for the player's fields along with the row; the dockname check below needs
    // them, and the hidden user name must stay hidden on this route too.
    record.WhereEqualTo("player", myUser).Include("player");
    std::optional<BackendObject> row = Await(reader->First(record));
    ASSERT_TRUE(row.has_value());
    std::optional<BackendObject> player = row->GetObject("player");
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->GetString("dockname"), mine.dockname);
    EXPECT_FALSE(player->Has("username"));
    // Nor can anyone look a player up by user name.
    BackendQuery byName(BackendObject::kUserClass);
    byName.WhereEqualTo("username", mine.username);
    // The query has to fail outright. An empty result would count as a success and be caught by
    // FailureOf.
    EXPECT_EQ(FailureOf(reader->Find(byName)).code, BackendErrorCode::OPERATION_FORBIDDEN);
  }
}

}  // namespace
}  // namespace qs::test
