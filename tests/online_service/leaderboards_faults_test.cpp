// Faults between the game and its real server, met by a start of the game (the login) and by a
// new best score: each shows its popup by key, the best stays on the device unsent and reaches
// the server at the next start once the fault is gone, and no frame waits for the network (every
// frame of these tests is timed by the fixture). Also: nothing the service logs in a whole
// online session holds the password, a session token or the master key.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "online_service_fixture.h"

namespace qs::test {
namespace {

using namespace std::chrono_literals;

enum class Fault {
  ServerDownAtStart,
  ServerStoppedMidRequest,
  CertificateOfAnotherCa,
  ServerError,
  SlowReply,
  MalformedReply
};

struct FaultCase {
  const char* name;
  Fault fault;
  const char* shownCode;  // the name of the code the detailed error text ends with
};

// A certificate authority of its own, which signed nothing the server has.
std::string ForeignCa(const std::string& dir) {
  const std::string key = dir + "/foreign.key", cert = dir + "/foreign.pem";
  ProcessResult made = RunCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                   "/CN=Someone else's CA", "-addext", "basicConstraints=critical,CA:TRUE", "-keyout",
                                   key, "-out", cert});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  return cert;
}

class FaultTest : public OnlineServiceTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void TearDown() override {
    if (killed) backend->StartAgain();
    backend->InjectFault("none", 0);
    OnlineServiceTest::TearDown();
  }

  // The fault in place for the next run; the client's time-outs are short for the slow reply.
  std::optional<BackendClientOptions> Arrange(Fault fault) {
    BackendClientOptions quick;
    quick.connectTimeoutMs = 2000;
    quick.totalTimeoutMs = 1500;
    switch (fault) {
      case Fault::ServerDownAtStart:
        backend->KillServer();
        killed = true;
        break;
      case Fault::ServerStoppedMidRequest:
        backend->InjectFault("slow", 1, 5000);  // held until the server is gone
        break;
      case Fault::CertificateOfAnotherCa: {
        BackendSettings settings = backend->settings();
        settings.caFile = ForeignCa(deviceDir);
        WriteOnlineSettings(settings, Device::PersistentDataPath());
        break;
      }
      case Fault::ServerError: backend->InjectFault("status", 1000, 0, 503); break;
      case Fault::SlowReply: backend->InjectFault("slow", 1000, 4000); return quick;
      case Fault::MalformedReply: backend->InjectFault("malformed", 1000); break;
    }
    return std::nullopt;
  }
  void Clear(Fault fault) {
    if (killed) backend->StartAgain();
    killed = false;
    backend->InjectFault("none", 0);
    if (fault == Fault::CertificateOfAnotherCa) WriteOnlineSettings(backend->settings(), Device::PersistentDataPath());
  }

  bool killed = false;
};

TEST_P(FaultTest, ShowsItsPopupKeepsTheBestUnsentAndTheNextStartSendsIt) {
  const FaultCase c = GetParam();
  PlayerProfileSO p = ConsentingProfile();
  p.highscore = 200;
  p.synced = false;
  SignUpDevice(p);
  const std::string me = UserId();
  ASSERT_EQ(ServerScore("GameScore", me), 200);
  // The last run ended with a log-out, so this start logs in.
  Task<void> logOut = Service().LogOut();
  Finish(logOut);
  EndRun();
  TakePopups();

  // A start and a best score while the fault lasts.
  std::optional<BackendClientOptions> options = Arrange(c.fault);
  StartRunWith(options);
  if (c.fault == Fault::ServerStoppedMidRequest) {
    RunFrame();
    ASSERT_FALSE(Core().IsIdle());
    std::this_thread::sleep_for(300ms);  // the login is at the server, held
    backend->KillServer();
    killed = true;
  }
  ASSERT_TRUE(Settle());
  Task<void> send = Service().SendScore(leaderboard::GameScore, 777, {}, true);
  Finish(send);
  ASSERT_TRUE(Settle());
  // The start's login and the send's login each fail: the detailed error, then the default
  // error; the send, still not logged in, then says it is offline.
  const Popups shown = TakePopups();
  Popups keys;
  for (const std::string& popup : shown) {
    if (popup == Error("DefaultSyncError") || popup == Error("NoInternetError")) keys.push_back(popup);
  }
  EXPECT_EQ(keys, (Popups{Error("DefaultSyncError"), Error("DefaultSyncError"), Error("NoInternetError")}))
      << ::testing::PrintToString(shown);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().find(c.shownCode), std::string::npos) << shown.front();
  EXPECT_FALSE(Leaderboards::loggedIn());
  EXPECT_EQ(SavedProfile().highscore, 777);
  EXPECT_FALSE(SavedProfile().synced);
  EndRun();

  // The fault gone, the next start logs in and sends the best.
  Clear(c.fault);
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Leaderboards::loggedIn());
  EXPECT_EQ(ServerScore("GameScore", me), 777);
  EXPECT_TRUE(SavedProfile().synced);
  EXPECT_EQ(TakeKeyPopups(), Popups{});
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(FaultCase{"server_down_at_start", Fault::ServerDownAtStart, "ConnectionFailed"},
                      FaultCase{"server_stopped_mid_request", Fault::ServerStoppedMidRequest, "ConnectionFailed"},
                      FaultCase{"certificate_of_another_ca", Fault::CertificateOfAnotherCa, "ConnectionFailed"},
                      FaultCase{"server_error", Fault::ServerError, "InternalServerError"},
                      FaultCase{"reply_slower_than_the_time_out", Fault::SlowReply, "Timeout"},
                      FaultCase{"malformed_reply", Fault::MalformedReply, "InvalidJSON"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A revoked or expired session: the service logs in again once and the best goes through.
TEST_F(OnlineServiceTest, ARevokedSessionOnABestScoreIsRenewedOnceAndTheBestArrives) {
  SignUpDevice();
  const std::string me = UserId();
  backend->RevokeSessionsOf(me);
  TakePopups();
  Task<void> send = Service().SendScore(leaderboard::GameScore, 640, {}, true);
  Finish(send);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerScore("GameScore", me), 640);
  EXPECT_TRUE(SavedProfile().synced);
  EXPECT_EQ(TakePopups(), Popups{});
  EXPECT_TRUE(log.Contains("no longer valid", LogLevel::Warning));
}

// When the login again fails too, the player sees it and the best waits for the next start.
TEST_F(OnlineServiceTest, ARevokedSessionWhoseLoginFailsShowsThePopupAndTheNextStartSendsTheBest) {
  SignUpDevice();
  const std::string me = UserId();
  backend->RevokeSessionsOf(me);
  backend->Master("PUT", "/users/" + me, {{"password", "changed-" + RandomHex(16)}});
  TakePopups();
  Task<void> send = Service().SendScore(leaderboard::GameScore, 640, {}, true);
  Finish(send);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeKeyPopups(), Popups{Error("DefaultSyncError")});
  EXPECT_FALSE(Leaderboards::loggedIn());
  EXPECT_FALSE(SavedProfile().synced);
  EXPECT_EQ(ServerScore("GameScore", me), -1);
  EXPECT_EQ(std::count_if(log.entries().begin(), log.entries().end(),
                          [](const LogEntry& e) { return e.message.find("no longer valid") != std::string::npos; }),
            1)
      << "renewed more than once";
  EndRun();

  backend->Master("PUT", "/users/" + me, {{"password", Device::AccountSecret()}});
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerScore("GameScore", me), 640);
  EXPECT_TRUE(SavedProfile().synced);
}

TEST_F(OnlineServiceTest, NoLogLineOfAWholeOnlineSessionHoldsThePasswordASessionTokenOrTheMasterKey) {
  std::vector<std::string> secrets = {backend->masterKey()};
  PlayerProfileSO p = ConsentingProfile();
  p.highscore = 50;
  p.synced = false;
  SignUpDevice(p);
  secrets.push_back(Core().password);
  secrets.push_back(SessionToken());
  Task<void> send = Service().SendScore(leaderboard::ExpertGameScore, 900, {}, false);
  Finish(send);
  Task<void> tables = Service().FetchCountryScores(leaderboard::GameScore, "Spain");
  Finish(tables);
  Task<void> update = Service().UpdateProfile();
  Finish(update);
  // A revoked session renewed, a session refreshed, a log-out and the next start's login.
  backend->RevokeSessionsOf(UserId());
  Task<void> world = Service().FetchScores(leaderboard::ExpertGameScore);
  Finish(world);
  ASSERT_TRUE(Settle());
  secrets.push_back(SessionToken());
  Task<void> refresh = Service().RefreshSession();
  Finish(refresh);
  ASSERT_TRUE(Settle());
  secrets.push_back(SessionToken());
  Task<void> logOut = Service().LogOut();
  Finish(logOut);
  StartRun();
  ASSERT_TRUE(Settle());
  secrets.push_back(SessionToken());
  // A failed request on the way, and a recovery on a reinstalled device.
  backend->InjectFault("status", 1, 0, 503);
  Task<void> failed = Service().SendScore(leaderboard::GameScore, 60, {}, false);
  Finish(failed);
  Reinstall();
  WriteProfile(ConsentingProfile());
  StartRun();
  Task<void> recover = Service().SignUp();
  Finish(recover);
  ASSERT_TRUE(Settle());
  secrets.push_back(SessionToken());
  EXPECT_TRUE(log.Contains("refreshing session token"));
  EXPECT_TRUE(log.Contains("Online popup: Great! / AccountRecovered"));

  std::string everything;
  for (const LogEntry& entry : log.entries()) everything += entry.message + "\n";
  const std::string server = backend->ServerLogs();
  for (const std::string& secret : secrets) {
    ASSERT_GE(secret.size(), 16u);
    EXPECT_EQ(everything.find(secret), std::string::npos) << "a log line holds a secret";
    EXPECT_EQ(server.find(secret), std::string::npos) << "the server's log holds a secret";
  }
}

}  // namespace
}  // namespace qs::test
