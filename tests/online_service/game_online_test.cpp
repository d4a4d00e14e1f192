// The game program with a server set up in its data folder (online.json, as scripts/backend.sh
// writes it): a start logs the device in and sends the best score the last run could not send,
// before the program ends; nothing it prints holds the password or the session token. Without
// online.json the same start stays offline and quiet.
#include <gtest/gtest.h>

#include "online_service_fixture.h"

namespace qs::test {
namespace {

class GameOnlineTest : public OnlineServiceTest {
 protected:
  void SetUp() override {
    OnlineServiceTest::SetUp();
    // The program identifies the device by this machine's own id, as a player's game does.
    UseMachineIdFiles(Device::DefaultMachineIdFiles());
  }
};

TEST_F(GameOnlineTest, AStartSendsTheBestTheLastRunCouldNotSend) {
  SignUpDevice();
  const std::string me = UserId();
  const std::string password = Core().password;
  Task<void> logOut = Service().LogOut();  // so the program's start logs in itself
  Finish(logOut);
  EndRun();
  PlayerProfileSO p = SavedProfile();
  p.highscore = 777;
  p.synced = false;
  WriteProfile(p);

  ProcessResult run =
      RunQuayside({"--headless", "--scene", "Empty", "--frames", "3", "--data-dir", dataDir, "--summary"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ServerScore("GameScore", me), 777) << run.err;
  EXPECT_TRUE(SavedProfile().synced);
  const std::string token = SessionToken();
  ASSERT_FALSE(token.empty()) << "the program did not log in";
  for (const std::string& secret : {password, token}) {
    EXPECT_EQ((run.out + run.err).find(secret), std::string::npos) << "the program printed a secret";
  }
}

TEST_F(GameOnlineTest, WithoutOnlineSettingsAStartStaysOfflineAndShowsNothing) {
  std::filesystem::remove(dataDir + "/" + BackendSettings::kFileName);
  PlayerProfileSO p = ConsentingProfile();
  p.newAccount = false;
  p.synced = false;
  WriteProfile(p);
  ProcessResult run =
      RunQuayside({"--headless", "--scene", "Empty", "--frames", "3", "--data-dir", dataDir, "--summary"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err.find("Online popup"), std::string::npos) << run.err;
  EXPECT_FALSE(SavedProfile().synced);
}

}  // namespace
}  // namespace qs::test
