// Best scores and score tables through the service on the real server: a first best makes the
// player's record and later ones update it, never downwards; a best that could not be sent is
// sent at the next start; bests made before the account existed go with the sign-up; the world
// and country tables come best first with the players' row texts, also to a player without an
// account.
#include <gtest/gtest.h>

#include "online_service_fixture.h"

namespace qs::test {
namespace {

TEST_F(OnlineServiceTest, AFirstBestMakesTheRecordALaterOneUpdatesItAndNoneLowersIt) {
  SignUpDevice();
  const std::string me = UserId();
  Task<void> first = Service().SendScore(leaderboard::GameScore, 300, {}, true);
  Finish(first);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(ServerScore("GameScore", me), 300);
  const nlohmann::json record = ServerRecords("GameScore", me)[0];
  EXPECT_EQ(record["ACL"],
            (nlohmann::json{
                {me, {{"read", true}, {"write", true}}}, {"*", {{"read", true}}}, {"role:player", {{"read", true}}}}));
  EXPECT_TRUE(SavedProfile().synced);

  bool sent = false;
  Task<void> better = Service().SendScore(
      leaderboard::GameScore, 500, [&] { sent = true; }, true);
  Finish(better);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(sent);
  EXPECT_EQ(ServerScore("GameScore", me), 500);
  EXPECT_EQ(ServerRecords("GameScore", me)[0]["objectId"], record["objectId"]);

  // After a reinstall the device's best starts at 0 again: its first shift, lower than what the
  // server holds, must not bring the record down.
  Reinstall();
  WriteProfile(ConsentingProfile());
  StartRun();
  Task<void> signUp = Service().SignUp();  // the account is recovered
  Finish(signUp);
  ASSERT_TRUE(Settle());
  Task<void> lower = Service().SendScore(leaderboard::GameScore, 120, {}, true);
  Finish(lower);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerScore("GameScore", me), 500);
  EXPECT_TRUE(SavedProfile().synced) << "the backend holds a better best: nothing is left to send";
  EXPECT_EQ(SavedProfile().highscore, 120);
  EXPECT_EQ(TakeKeyPopups(), Popups{Message("AccountRecovered")});
}

TEST_F(OnlineServiceTest, BestsThatCouldNotBeSentAreSentAtTheNextStart) {
  SignUpDevice();
  const std::string me = UserId();
  TakePopups();
  Network::ForceOffline(true);
  Task<void> normal = Service().SendScore(leaderboard::GameScore, 700, {}, true);
  Finish(normal);
  Task<void> expert = Service().SendScore(leaderboard::ExpertGameScore, 12000, {}, true);
  Finish(expert);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TakeKeyPopups(), (Popups{Error("NoInternetError"), Error("NoInternetError")}));
  EXPECT_FALSE(SavedProfile().synced);
  EXPECT_EQ(SavedProfile().highscore, 700);
  EXPECT_EQ(SavedProfile().expertHighscore, 12000);
  EXPECT_EQ(ServerScore("GameScore", me), -1);
  EndRun();

  // The next start (a fresh runtime: online again), still logged in from the last run: both go
  // out by themselves.
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(ServerScore("GameScore", me), 700);
  EXPECT_EQ(ServerScore("ExpertGameScore", me), 12000);
  EXPECT_TRUE(SavedProfile().synced);
  EXPECT_EQ(TakeKeyPopups(), Popups{});
}

TEST_F(OnlineServiceTest, BestsMadeBeforeTheAccountExistedGoWithTheSignUp) {
  PlayerProfileSO p = ConsentingProfile();
  p.highscore = 450;
  p.synced = false;  // played before agreeing to online play
  SignUpDevice(p);
  EXPECT_EQ(ServerScore("GameScore", UserId()), 450);
  EXPECT_TRUE(SavedProfile().synced);
}

TEST_F(OnlineServiceTest, WorldAndCountryTablesComeBestFirstWithTheRowTextsAlsoWithoutAnAccount) {
  // Three players; a country of this test's own, so the country table holds exactly them.
  const std::string country = "Atlantis-" + RandomHex(8);
  struct Entry {
    std::string nickname;
    std::string country;
    int score;
  };
  const std::vector<Entry> entries = {{"N1-" + RandomHex(6), country, 9100},
                                      {"N2-" + RandomHex(6), "Elsewhere-" + RandomHex(6), 9050},
                                      {"N3-" + RandomHex(6), country, 150}};
  for (const Entry& e : entries) {
    AnotherDevice();
    PlayerProfileSO p = ConsentingProfile();
    p.nickname = e.nickname;
    p.dockname = "DOCK-" + e.nickname;
    p.country = e.country;
    SignUpDevice(p);
    Task<void> send = Service().SendScore(leaderboard::GameScore, e.score, {}, true);
    Finish(send);
    ASSERT_TRUE(Settle());
  }
  auto row = [](const Entry& e) { return ScoreRow{e.nickname + "\tDOCK-" + e.nickname + "\n" + e.country, e.score}; };

  // The players of this test, in the order the table has them.
  auto ours = [&](const ScoreList& rows) {
    ScoreList found;
    for (const ScoreRow& r : rows) {
      for (const Entry& e : entries) {
        if (r.first.rfind(e.nickname + "\t", 0) == 0) found.push_back(r);
      }
    }
    return found;
  };
  auto checkTables = [&] {
    const ScoreList* given = nullptr;
    Task<void> world = Service().FetchScores(leaderboard::GameScore, [&](const ScoreList& rows) { given = &rows; });
    Finish(world);
    ASSERT_EQ(given, &Leaderboards::worldScores()) << "the callback gets the service's own list";
    const ScoreList& all = Leaderboards::worldScores();
    for (size_t i = 1; i < all.size(); ++i) EXPECT_GE(all[i - 1].second, all[i].second) << "not best first";
    EXPECT_EQ(ours(all), (ScoreList{row(entries[0]), row(entries[1]), row(entries[2])}));

    Task<void> local = Service().FetchCountryScores(leaderboard::GameScore, country);
    Finish(local);
    EXPECT_EQ(Leaderboards::countryScores(), (ScoreList{row(entries[0]), row(entries[2])}));
  };
  checkTables();

  // A device without an account and without consent reads the same tables.
  AnotherDevice();
  StartRun();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(Leaderboards::loggedIn());
  checkTables();
  EXPECT_EQ(TakeKeyPopups(), Popups{});
}

}  // namespace
}  // namespace qs::test
