// Score records against the real server: saving and updating, the world and country queries in
// order with the players included, and the rules the server keeps whatever a client sends:
// one record per player and table, the normal table's range, the owner's access list.
#include <algorithm>

#include "online_fixture.h"

namespace qs::test {
namespace {

// Gives one name per row, in row order. A row without a player, or a player without a nickname,
// yields "?" instead of being skipped, so a query whose include failed shows as a mismatch and not
// as a shorter list.
std::vector<std::string> Nicknames(const std::vector<BackendObject>& rows) {
  std::vector<std::string> out;
  for (const BackendObject& row : rows) {
    std::optional<BackendObject> player = row.GetObject("player");
    out.push_back(player ? player->GetString("nickname").value_or("?") : "?");
  }
  return out;
}

TEST_F(OnlineTest, WorldAndCountryTablesComeBestFirstWithTheirPlayers) {
  // A country of this test's own, so the other tests' records stay out of its table.
  const std::string country = Unique("Land-");
  struct Entry {
    Player player;
    int score;
  };
  // The outsider has the highest score, so a country filter that let it through would put it
  // first. 9999 is also the most the normal table accepts, which makes it a sure top of the world
  // table whatever other tests have stored.
  std::vector<Entry> entries{{MakePlayer(country), 300},
                             {MakePlayer("Elsewhere"), 9999},
                             {MakePlayer(country), 4200},
                             {MakePlayer(country), 15}};
  // Each player signs up from a folder of its own, because a client saves for its current user and
  // these must be four accounts.
  for (Entry& e : entries) {
    auto client = NewClient(OtherDevice());
    SignUp(*client, e.player);
    SaveScore(*client, "GameScore", e.score);
  }

  BackendQuery countryUsers(BackendObject::kUserClass);
  countryUsers.WhereEqualTo("country", country);
  BackendQuery table("GameScore");
  // The inner query picks the users of the country and the outer one keeps the records whose
  // player is among them. The country is stored on the user, not on the score record.
  table.WhereMatchesQuery("player", countryUsers).Include("player").OrderByDescending("score");
  std::vector<BackendObject> rows = Await(NewClient()->Find(table));
  // Expected order by index: 2 (4200), 0 (300), 3 (15). Entry 1 is from elsewhere and must be
  // absent.
  EXPECT_EQ(Nicknames(rows), (std::vector<std::string>{entries[2].player.nickname, entries[0].player.nickname,
                                                       entries[3].player.nickname}));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].GetInt("score"), 4200);
  EXPECT_EQ(rows[0].GetObject("player")->GetString("country"), country);

  // The world table may hold records of other tests on the shared server, so only its order and
  // its top score are checked, not its size or names.
  BackendQuery world("GameScore");
  world.Include("player").OrderByDescending("score");
  std::vector<BackendObject> all = Await(NewClient()->Find(world));
  ASSERT_FALSE(all.empty());
  std::vector<int> scores;
  // A row without a score becomes -1, below the accepted range, so it breaks the order if any
  // scored row follows it.
  for (const BackendObject& row : all) scores.push_back(row.GetInt("score").value_or(-1));
  // Read backwards, a best-first list must be ascending: 9999, 4200, 300 is seen as 300, 4200,
  // 9999. Equal neighbours pass.
  EXPECT_TRUE(std::is_sorted(scores.rbegin(), scores.rend())) << "not best first";
  EXPECT_EQ(scores.front(), 9999);
}

TEST_F(OnlineTest, AFirstScoreCreatesTheRecordAndALaterOneUpdatesIt) {
  auto client = NewClient();
  BackendObject me = SignUp(*client, MakePlayer());
  BackendQuery mine("ExpertGameScore");
  mine.WhereEqualTo("player", me).Include("player").OrderByDescending("score");
  // No record yet is a successful, empty answer. SaveScore depends on this to choose between
  // creating and updating.
  EXPECT_EQ(Await(client->First(mine)), std::nullopt);

  BackendObject created = SaveScore(*client, "ExpertGameScore", 640);
  EXPECT_FALSE(created.objectId().empty());
  BackendObject updated = SaveScore(*client, "ExpertGameScore", 12000);  // the expert table has no 9999 cap
  // The same id means that the second SaveScore found the first record and changed it; the query
  // below confirms that no second one was added.
  EXPECT_EQ(updated.objectId(), created.objectId());

  std::vector<BackendObject> records = Await(client->Find(mine));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].GetInt("score"), 12000);
  EXPECT_EQ(records[0].GetObject("player")->objectId(), me.objectId());
}

TEST_F(OnlineTest, TheServerSetsTheRecordsAccessListWhateverTheClientSent) {
  auto client = NewClient();
  BackendObject me = SignUp(*client, MakePlayer());
  BackendObject record("GameScore");
  record.Set("player", me);
  record.Set("score", 50);
  // The client asks for the widest access there is, public reading and writing, so that any
  // narrowing seen below is the server's work.
  BackendAcl open;
  open.SetPublicReadAccess(true);
  open.SetPublicWriteAccess(true);
  record.SetAcl(open);
  BackendObject saved = Await(client->Save(record));

  // The record is fetched again rather than taken from the save's reply, so the checks are on what
  // the server has stored.
  nlohmann::json stored = backend->Master("GET", "/classes/GameScore/" + saved.objectId());
  std::optional<BackendAcl> acl = BackendAcl::FromJson(stored["ACL"]);
  ASSERT_TRUE(acl.has_value()) << stored.dump();
  EXPECT_TRUE(acl->GetReadAccess(me.objectId()));
  EXPECT_TRUE(acl->GetWriteAccess(me.objectId()));
  EXPECT_TRUE(acl->GetPublicReadAccess());
  EXPECT_FALSE(acl->GetPublicWriteAccess());
  EXPECT_TRUE(acl->GetRoleReadAccess("player"));
  EXPECT_FALSE(acl->GetRoleWriteAccess("player"));

  // An update that tries to open the record again is put back the same way.
  saved.Set("score", 60);
  // The score and the access list travel in one save: the score must be taken and the list
  // replaced, so the update as a whole is not refused.
  saved.SetAcl(open);
  Await(client->Save(saved));
  stored = backend->Master("GET", "/classes/GameScore/" + saved.objectId());
  EXPECT_FALSE(BackendAcl::FromJson(stored["ACL"])->GetPublicWriteAccess());
  EXPECT_EQ(stored["score"], 60);
}

TEST_F(OnlineTest, ASecondAccountCannotOverwriteOrCreateMyRecord) {
  auto me = NewClient();
  BackendObject myUser = SignUp(*me, MakePlayer());
  BackendObject mine = SaveScore(*me, "GameScore", 777);

  auto other = NewClient(OtherDevice());
  SignUp(*other, MakePlayer());
  BackendQuery query("GameScore");
  query.WhereEqualTo("player", myUser);
  std::optional<BackendObject> seen = Await(other->First(query));
  ASSERT_TRUE(seen.has_value());
  seen->Set("score", 1);
  // The other account has just read this record, yet its write is answered as if the record did
  // not exist. Callers therefore can't take this code to mean that the record is gone.
  EXPECT_EQ(FailureOf(other->Save(*seen)).code, BackendErrorCode::OBJECT_NOT_FOUND);

  BackendAcl open;
  // Sending an open access list along with the change must not grant the right to make it; the
  // stored list decides.
  open.SetPublicWriteAccess(true);
  seen->SetAcl(open);
  EXPECT_EQ(FailureOf(other->Save(*seen)).code, BackendErrorCode::OBJECT_NOT_FOUND);

  // Nor a new record in my name.
  BackendObject forged("GameScore");
  forged.Set("player", myUser);
  forged.Set("score", 2);
  // A create has no stored access list to stop it, so the refusal comes from validation of the
  // player field and carries another code.
  EXPECT_EQ(FailureOf(other->Save(forged)).code, BackendErrorCode::VALIDATION_FAILED);

  // Nor one without an account.
  auto anonymous = NewClient(OtherDevice());
  // Any error code will do here; what matters is that the save is refused.
  EXPECT_NE(FailureOf(anonymous->Save(forged)).code, 0);

  // The owner's record must be the only one, with its id and score untouched by the attempts
  // above.
  std::vector<BackendObject> records = Await(me->Find(query));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].objectId(), mine.objectId());
  EXPECT_EQ(records[0].GetInt("score"), 777);
}

// One score tried against one table; accepted holds for creating a record with it as well as for
// updating a record to it.
struct RangeCase {
  const char* table;
  int score;
  bool accepted;
};

class ScoreRangeTest : public OnlineTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ScoreRangeTest, TheServerChecksTheScoreOnCreateAndOnUpdate) {
  const RangeCase c = GetParam();
  auto client = NewClient();
  BackendObject me = SignUp(*client, MakePlayer());
  BackendObject fresh(c.table);
  fresh.Set("player", me);
  fresh.Set("score", c.score);
  Task<BackendObject> create = client->Save(fresh);
  // Pump only waits for the end, whereas Await would report a refusal as a test failure, and here
  // a refusal may be the expected result.
  Pump(create);
  EXPECT_EQ(create.IsCompletedSuccessfully(), c.accepted) << create.Error().message;
  if (!c.accepted) {
    EXPECT_EQ(create.Error().code, BackendErrorCode::VALIDATION_FAILED);
  }

  // Brings both outcomes to the same start, a record with score 10. With 9999 in GameScore the
  // create went through and this lowers it to 10; with 10000 it was refused and this creates the
  // record. The update then tries the score again.
  BackendObject existing = SaveScore(*client, c.table, 10);
  existing.Set("score", c.score);
  Task<BackendObject> update = client->Save(existing);
  Pump(update);
  EXPECT_EQ(update.IsCompletedSuccessfully(), c.accepted) << update.Error().message;
}

// Both edges of the normal table are covered: 0 and 9999 pass, -1 and 10000 fail. The expert table
// takes 10000 but still refuses negatives.
INSTANTIATE_TEST_SUITE_P(Tables, ScoreRangeTest,
                         ::testing::Values(RangeCase{"GameScore", 0, true}, RangeCase{"GameScore", 9999, true},
                                           RangeCase{"GameScore", 10000, false}, RangeCase{"GameScore", -1, false},
                                           RangeCase{"ExpertGameScore", 10000, true},
                                           RangeCase{"ExpertGameScore", -5, false}));

TEST_F(OnlineTest, TwoRacingFirstScoresLeaveOneRecord) {
  auto client = NewClient();
  BackendObject me = SignUp(*client, MakePlayer());
  // Six saves are started before any is waited for. None of the records has an object id, so each
  // asks for a new one, and a client-side look for an existing record, as in SaveScore, plays no
  // part.
  std::vector<Task<BackendObject>> saves;
  for (int i = 0; i < 6; ++i) {
    BackendObject record("GameScore");
    record.Set("player", me);
    record.Set("score", 100 + i);
    saves.push_back(client->Save(record));
  }
  int accepted = 0;
  for (const auto& save : saves) {
    // Losing the race is a normal outcome, so the tasks are pumped and then sorted by result
    // instead of awaited.
    Pump(save);
    if (save.IsCompletedSuccessfully()) {
      ++accepted;
    } else {
      // A loser may be turned away by either of two checks, depending on how the requests
      // interleave, so both codes are accepted.
      EXPECT_TRUE(save.Error().code == BackendErrorCode::VALIDATION_FAILED ||
                  save.Error().code == BackendErrorCode::DUPLICATE_VALUE)
          << save.Error().code << " " << save.Error().message;
    }
  }
  EXPECT_EQ(accepted, 1);
  BackendQuery mine("GameScore");
  mine.WhereEqualTo("player", me);
  EXPECT_EQ(Await(client->Find(mine)).size(), 1u);
}

TEST_F(OnlineTest, AClientWithoutAnAccountReadsBothTables) {
  const Player p = MakePlayer();
  {
    // The player signs up in another folder, which leaves dataDir without a session for the
    // anonymous client.
    auto player = NewClient(OtherDevice());
    SignUp(*player, p);
    SaveScore(*player, "GameScore", 4321);
    SaveScore(*player, "ExpertGameScore", 8765);
  }
  auto anonymous = NewClient();
  ASSERT_FALSE(anonymous->IsAuthenticated());
  for (const char* table : {"GameScore", "ExpertGameScore"}) {
    BackendQuery query(table);
    // Other tests' records share these tables, so the limit is set high enough for this player to
    // be in the answer wherever it ranks.
    query.Include("player").OrderByDescending("score").Limit(1000);
    std::vector<std::string> names = Nicknames(Await(anonymous->Find(query)));
    EXPECT_NE(std::find(names.begin(), names.end(), p.nickname), names.end()) << table;
  }
}

}  // namespace
}  // namespace qs::test
