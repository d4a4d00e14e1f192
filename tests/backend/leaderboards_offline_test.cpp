// The online service where no server can be reached or the player has not agreed to online play:
// the consent gate, the offline popup, a best score kept on the device, nothing sent; and the rows
// the score tables are made of.
#include <gtest/gtest.h>

#include "online/leaderboards.h"
#include "support/leaderboards_fixture.h"

namespace qs {
namespace {

using test::LeaderboardsTest;
using Popups = std::vector<std::string>;

// Runs the online service with no server set up and checks the popups it shows and the profile it
// leaves behind. A test writes a profile, calls StartRun, then drives single calls to their end
// with Finish and the work of the start with Settle. Profile() is compared for the running state
// and SavedProfile() for what was kept. The row tests at the end need no run: they build records
// from JSON and hand them straight to ReadScoreResults.
TEST_F(LeaderboardsTest, AFirstStartWithoutAProfileFileSendsAndShowsNothing) {
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Profile().newAccount);
  EXPECT_EQ(TakePopups(), Popups{});
  EXPECT_FALSE(Leaderboards::online()) << "no server is set up";
  EXPECT_FALSE(Leaderboards::loggedIn());
}

TEST_F(LeaderboardsTest, WithoutConsentOrWithAnIncompleteProfileTheGateShowsThePrivacyWarning) {
  // The unary plus turns each lambda into a plain function pointer. Without it the four would have
  // four different types and could not stand in one braced list. Each one spoils a single field of
  // a profile that would otherwise pass.
  for (auto change : {+[](PlayerProfileSO& p) { p.playOnline = false; }, +[](PlayerProfileSO& p) { p.dockname = ""; },
                      +[](PlayerProfileSO& p) { p.nickname = ""; }, +[](PlayerProfileSO& p) { p.country = ""; }}) {
    PlayerProfileSO p = ConsentingProfile();
    change(p);
    WriteProfile(p);
    StartRun();
    Task<bool> login = Service().Login();
    Finish(login);
    EXPECT_FALSE(login.Result());
    Task<void> signUp = Service().SignUp();
    Finish(signUp);
    // One warning comes from Login and one from SignUp, so each round shows exactly two. The
    // account flag below must stay set, since no account was made.
    EXPECT_EQ(TakePopups(), (Popups{Error("AcceptPrivacyWarning"), Error("AcceptPrivacyWarning")}));
    EXPECT_TRUE(SavedProfile().newAccount);
  }
}

TEST_F(LeaderboardsTest, AStartWithAnAccountButAnEmptyDockNameWarnsAndSendsNothing) {
  PlayerProfileSO p = ConsentingProfile();
  // With newAccount false the start itself tries to go online, so the warning appears without the
  // test calling anything. The stored score of 420 stays marked as unsent.
  p.newAccount = false;
  p.synced = false;
  p.highscore = 420;
  p.dockname = "";
  WriteProfile(p);
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakePopups(), Popups{Error("AcceptPrivacyWarning")});
  EXPECT_FALSE(SavedProfile().synced);
}

TEST_F(LeaderboardsTest, ABestScoreWithoutAServerIsKeptOnTheDeviceUnsentAndTheOfflinePopupShows) {
  PlayerProfileSO p = ConsentingProfile();
  p.newAccount = false;
  p.highscore = 100;
  WriteProfile(p);
  StartRun();
  // The start's login meets no server.
  ASSERT_TRUE(Settle());
  // Taking the popups here leaves the list empty, so the check at the end counts just the two from
  // the sends.
  EXPECT_EQ(TakePopups(), Popups{Error("NoInternetError")});
  // No frame runs between this call and the two checks after it. The new best, 640 over the stored
  // 100, must therefore be in the profile before the task first waits for anything.
  Task<void> send = Service().SendScore(leaderboard::GameScore, 640, {}, true);
  // Recorded before anything else, whatever the network does, and saved.
  EXPECT_EQ(Profile().highscore, 640);
  EXPECT_FALSE(Profile().synced);
  Finish(send);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(SavedProfile().highscore, 640);
  EXPECT_FALSE(SavedProfile().synced);
  Task<void> expert = Service().SendScore(leaderboard::ExpertGameScore, 12000, {}, true);
  Finish(expert);
  ASSERT_TRUE(Settle());
  // The expert table has a best score of its own, separate from the 640 recorded above.
  EXPECT_EQ(SavedProfile().expertHighscore, 12000);
  EXPECT_EQ(TakePopups(), (Popups{Error("NoInternetError"), Error("NoInternetError")}));
}

TEST_F(LeaderboardsTest, SignUpOfflineShowsTheOfflinePopupAndLeavesTheAccountToMake) {
  WriteProfile(ConsentingProfile());
  StartRun();
  Task<void> signUp = Service().SignUp();
  Finish(signUp);
  EXPECT_EQ(TakePopups(), Popups{Error("NoInternetError")});
  EXPECT_TRUE(SavedProfile().newAccount);
  // The failed sign-up has to give the lock back, or whatever waits for it later would be held up.
  EXPECT_FALSE(Core().loginLock);
}

// The same missing consent makes Login and SignUp show the privacy warning; this call reports the
// missing connection instead.
TEST_F(LeaderboardsTest, TryKeepOnlineWithoutConsentShowsTheOfflinePopupToo) {
  PlayerProfileSO p = ConsentingProfile();
  p.playOnline = false;
  WriteProfile(p);
  StartRun();
  Task<bool> keep = Service().TryKeepOnline();
  Finish(keep);
  EXPECT_FALSE(keep.Result());
  EXPECT_EQ(TakePopups(), Popups{Error("NoInternetError")});
}

// The instance is created by the run and found again under its fixed object name, so repeated
// calls give the same pointer.
TEST_F(LeaderboardsTest, OneServicePerSceneFindsTheOneRuntimeService) {
  StartRun();
  Leaderboards* first = Leaderboards::instance();
  EXPECT_EQ(Leaderboards::instance(), first);
  EXPECT_EQ(first->sceneObject().name(), Leaderboards::OBJECT_NAME);
  EXPECT_TRUE(first->initialized);
  // A second component destroys its own object and shares the service.
  SceneObject& other = NewObject("other");
  other.AddComponent<Leaderboards>();
  // A frame passes before the count, after which only the first component may be left.
  RunFrame();
  EXPECT_EQ(Leaderboards::instance(), first);
  EXPECT_EQ(FindObjectsOfType<Leaderboards>().size(), 1u);
}

// ---- Rows of the score tables ---------------------------------------------------------------------

BackendObject Record(const nlohmann::json& json) {
  std::string why;
  std::optional<BackendObject> record = BackendObject::FromJson("GameScore", json, &why);
  // ASSERT_TRUE cannot be used here: it returns without a value, which a function with a result
  // does not allow. The failure is noted and the next line falls back to an empty record instead
  // of dereferencing nothing.
  EXPECT_TRUE(record.has_value()) << why;
  return record.value_or(BackendObject("GameScore"));
}

nlohmann::json Player(const char* id, const nlohmann::json& fields) {
  nlohmann::json p = {{"__type", "Object"}, {"className", "_User"}, {"objectId", id}};
  // Merges the fields over the three fixed members, so a test can add, leave out or mistype any of
  // them.
  p.update(fields);
  return p;
}

TEST(ScoreRowsTest, EachRecordIsNicknameTabDockLineFeedCountryWithItsScoreInTheOrderGiven) {
  std::vector<BackendObject> records = {
      Record({{"objectId", "r1"},
              {"score", 900},
              {"player", Player("u1", {{"nickname", "ANA"}, {"dockname", "SUR"}, {"country", "Spain"}})}}),
      Record({{"objectId", "r2"},
              {"score", 800.0},
              {"player", Player("u2", {{"nickname", "Léa"}, {"dockname", "Quai 4"}, {"country", "France"}})}}),
  };
  // The old row must be gone afterwards, which shows that the list is replaced and not added to.
  ScoreList rows = {{"stale", 1}};
  Leaderboards::ReadScoreResults(records, rows);
  EXPECT_EQ(rows, (ScoreList{{"ANA\tSUR\nSpain", 900}, {"Léa\tQuai 4\nFrance", 800}}));
}

// Of the seven records one is shown and one has no player. The other five each fail in their own
// way: no dock name, a bare pointer without fields, a player of the wrong class, a score that is
// text, and a nickname that is a number.
TEST(ScoreRowsTest, ARecordThatDoesNotReadIsLeftOutAndTheRestAreShown) {
  LogCapture log;
  const nlohmann::json good = Player("u1", {{"nickname", "ANA"}, {"dockname", "SUR"}, {"country", "Spain"}});
  std::vector<BackendObject> records = {
      Record({{"objectId", "no-player"}, {"score", 990}}),
      Record({{"objectId", "no-dock"},
              {"score", 980},
              {"player", Player("u2", {{"nickname", "X"}, {"country", "Peru"}})}}),
      Record({{"objectId", "not-included"},
              {"score", 970},
              {"player", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", "u3"}}}}),
      Record({{"objectId", "not-a-user"},
              {"score", 960},
              {"player",
               {{"__type", "Object"},
                {"className", "GameScore"},
                {"objectId", "x"},
                {"nickname", "A"},
                {"dockname", "B"},
                {"country", "C"}}}}),
      Record({{"objectId", "bad-score"}, {"score", "lots"}, {"player", good}}),
      Record({{"objectId", "nick-number"},
              {"score", 950},
              {"player", Player("u4", {{"nickname", 5}, {"dockname", "D"}, {"country", "Chile"}})}}),
      Record({{"objectId", "fine"}, {"score", 10}, {"player", good}}),
  };
  ScoreList rows;
  Leaderboards::ReadScoreResults(records, rows);
  EXPECT_EQ(rows, (ScoreList{{"ANA\tSUR\nSpain", 10}}));
  // A record without a player is skipped quietly; each other one is logged with its id.
  EXPECT_EQ(log.Count(LogLevel::Error), 5);
  // The id in the log line is what lets somebody find the faulty record on the server.
  EXPECT_TRUE(log.Contains("no-dock"));
  EXPECT_FALSE(log.Contains("no-player"));
}

}  // namespace
}  // namespace qs
