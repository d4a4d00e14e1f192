// Reading the server's replies and the objects in them: every reply becomes a success with an
// object or an error with a code, and fields read back are checked for their type.
#include <gtest/gtest.h>

#include "platform/backend/backend_error.h"
#include "platform/backend/backend_query.h"
#include "platform/backend/backend_reply.h"

namespace qs {
namespace {

// Feeds hand-written statuses, bodies and JSON texts to the parsing and sending sides of the
// backend types, with no request made. ParseBackendReply sorts a body into success or coded error;
// ParseQueryResults then turns the body of a success into BackendObject records, whose typed
// getters give an empty value and a reason on a mismatch. The sending side is checked through
// ChangesToJson and BackendQuery::Parameters, compared with the exact JSON or pairs expected. The
// tests share no state, so their order does not matter.
struct ReplyCase {
  long status;
  const char* body;
  bool ok;
  int code;  // when not ok
};

class BackendReplyTest : public ::testing::TestWithParam<ReplyCase> {};

// The code is compared just for failures, so the 0 in the success rows is filler. The message must
// be non-empty even where the server sent an empty one, as in the row with code 209 and
// "error":"".
TEST_P(BackendReplyTest, BecomesASuccessOrACodedError) {
  const ReplyCase c = GetParam();
  BackendReply reply = ParseBackendReply(c.status, c.body);
  EXPECT_EQ(reply.ok, c.ok) << c.body;
  if (!c.ok) {
    EXPECT_EQ(reply.error.code, c.code) << c.body;
    EXPECT_FALSE(reply.error.message.empty());
  }
}

// A readable refusal keeps the server's own code. For a body that is not JSON the status decides:
// 503 with HTML gives INTERNAL_SERVER_ERROR, 404 with "Not Found" gives INVALID_JSON. 1e999 is
// beyond the range of a double, so the whole body fails to parse and its code is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendReplyTest,
    ::testing::Values(ReplyCase{200, R"({"results":[]})", true, 0}, ReplyCase{201, R"({"objectId":"a"})", true, 0},
                      ReplyCase{400, R"({"code":209,"error":"Invalid session token"})", false, 209},
                      ReplyCase{400, R"({"code":202,"error":"Account already exists for this username."})", false, 202},
                      // A refusal counts whatever the status says.
                      ReplyCase{200, R"({"code":142,"error":"no"})", false, 142},
                      ReplyCase{503, "<html>Service Unavailable</html>", false,
                                BackendErrorCode::INTERNAL_SERVER_ERROR},
                      ReplyCase{502, R"({"message":"bad gateway"})", false, BackendErrorCode::INTERNAL_SERVER_ERROR},
                      ReplyCase{200, R"({"results":[{"objectId":)", false, BackendErrorCode::INVALID_JSON},
                      ReplyCase{200, "[1,2,3]", false, BackendErrorCode::INVALID_JSON},
                      ReplyCase{200, "", false, BackendErrorCode::INVALID_JSON},
                      ReplyCase{404, "Not Found", false, BackendErrorCode::INVALID_JSON},
                      ReplyCase{200, R"({"code":1e999,"error":"x"})", false, BackendErrorCode::INVALID_JSON},
                      // Neither a code that reads as success nor an empty message passes.
                      ReplyCase{400, R"({"code":0,"error":"x"})", false, BackendErrorCode::INTERNAL_SERVER_ERROR},
                      ReplyCase{400, R"({"code":-1,"error":"x"})", false, BackendErrorCode::INTERNAL_SERVER_ERROR},
                      ReplyCase{400, R"({"code":209,"error":""})", false, 209}));

// The constant must match the server's wording letter for letter, since the message is passed
// through unchanged. A code without a name of its own, here 4242, falls back to "OtherCause".
TEST(BackendReplyTest, TheErrorOfASignUpForATakenNameKeepsTheServersMessage) {
  BackendReply reply = ParseBackendReply(400, R"({"code":202,"error":"Account already exists for this username."})");
  EXPECT_EQ(reply.error.message, kAccountExistsMessage);
  EXPECT_EQ(BackendErrorName(reply.error.code), "UsernameTaken");
  EXPECT_EQ(BackendErrorName(209), "InvalidSessionToken");
  EXPECT_EQ(BackendErrorName(4242), "OtherCause");
}

TEST(BackendQueryResults, ReadsRecordsWithTheirIncludedPlayers) {
  BackendReply reply = ParseBackendReply(200, R"({"results":[
    {"objectId":"r1","score":800.0,"createdAt":"2026-05-01T12:30:05.123Z",
     "player":{"__type":"Object","className":"_User","objectId":"u1","nickname":"ANA","dockname":"SUR","country":"Spain"},
     "ACL":{"u1":{"read":true,"write":true},"*":{"read":true},"role:player":{"read":true}}},
    {"objectId":"r2","score":12,"player":{"__type":"Pointer","className":"_User","objectId":"u2"}}]})");
  // Stops the test here on failure, because the lines below read the body and then dereference the
  // parsed records.
  ASSERT_TRUE(reply.ok);
  std::string why;
  auto records = ParseQueryResults("GameScore", reply.body, &why);
  ASSERT_TRUE(records) << why;
  ASSERT_EQ(records->size(), 2u);
  const BackendObject& first = (*records)[0];
  EXPECT_EQ(first.objectId(), "r1");
  // The score arrives as the floating-point number 800.0. GetInt accepts it because nothing is
  // lost in the conversion; 1.5 is refused in a test further down.
  EXPECT_EQ(first.GetInt("score"), 800);
  // Getting the same text back proves that the milliseconds survive both the parse and the
  // formatting.
  EXPECT_EQ(FormatBackendTime(*first.createdAt()), "2026-05-01T12:30:05.123Z");
  auto player = first.GetObject("player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->className(), "_User");
  EXPECT_EQ(player->GetString("nickname"), "ANA");
  // The JSON key is "role:player" but the question is asked with the bare role name. The "*" entry
  // grants read and does not mention write, and a right that is not mentioned counts as not
  // granted.
  EXPECT_TRUE(first.acl()->GetRoleReadAccess("player"));
  EXPECT_FALSE(first.acl()->GetPublicWriteAccess());
  // A reference that was not included: its id, no fields.
  auto bare = (*records)[1].GetObject("player");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->objectId(), "u2");
  EXPECT_FALSE(bare->Has("nickname"));
}

// One record without an id, or with a date that does not read, refuses the whole list instead of
// dropping that record. The reason must name the field at fault.
TEST(BackendQueryResults, AReplyWithoutResultsOrWithAnObjectWithoutIdIsRefused) {
  std::string why;
  EXPECT_FALSE(ParseQueryResults("GameScore", nlohmann::json::parse(R"({"result":[]})"), &why));
  EXPECT_FALSE(ParseQueryResults("GameScore", nlohmann::json::parse(R"({"results":[{"score":1}]})"), &why));
  EXPECT_FALSE(ParseQueryResults(
      "GameScore", nlohmann::json::parse(R"({"results":[{"objectId":"a","createdAt":"yesterday"}]})"), &why));
  EXPECT_NE(why.find("createdAt"), std::string::npos) << why;
}

TEST(BackendObjectFields, ReadingAFieldOfAnotherTypeGivesAReason) {
  auto o = BackendObject::FromJson(
      "GameScore",
      nlohmann::json::parse(
          R"({"objectId":"r","score":"lots","big":3000000000,"half":1.5,"flag":1,"player":{"__type":"Date","iso":"x"}})"));
  ASSERT_TRUE(o);
  std::string why;
  EXPECT_FALSE(o->GetInt("score", &why));
  EXPECT_NE(why.find("\"score\""), std::string::npos);
  // 3000000000 is above 2147483647, the largest 32-bit int, and is refused instead of wrapping
  // round. In the same way 1.5 is not cut to 1, and the number 1 is not taken for true.
  EXPECT_FALSE(o->GetInt("big"));
  EXPECT_FALSE(o->GetInt("half"));
  EXPECT_FALSE(o->GetBool("flag"));
  EXPECT_FALSE(o->GetString("dockname", &why));
  EXPECT_NE(why.find("no field \"dockname\""), std::string::npos);
  // Being a JSON object is not enough: the "__type" decides whether the field can be read as an
  // object, and the reason names the type that was found.
  EXPECT_FALSE(o->GetObject("player", &why));
  EXPECT_NE(why.find("Date"), std::string::npos) << why;
}

TEST(BackendObjectFields, ASaveSendsOnlyTheChangesAndNeverTheServersKeys) {
  BackendObject user(BackendObject::kUserClass);
  auto saved = BackendObject::FromJson("_User", nlohmann::json::parse(R"({"objectId":"u1"})"));
  BackendObject record("GameScore");
  // The value is a whole object, but what goes out is a Pointer holding just its class and id, as
  // the comparison below shows.
  record.Set("player", *saved);
  record.Set("score", 512);
  record.Set("objectId", "forged");  // refused
  record.Set("ACL", "forged");       // refused: access lists go through SetAcl
  BackendAcl acl;
  acl.SetReadAccess("u1", true);
  acl.SetWriteAccess("u1", true);
  acl.SetPublicReadAccess(true);
  acl.SetRoleReadAccess("player", true);
  record.SetAcl(acl);
  // Comparing the whole JSON also proves that neither "forged" value got in. Rights that were not
  // granted are left out, so "*" carries read and no "write":false.
  EXPECT_EQ(record.ChangesToJson(),
            nlohmann::json::parse(R"({"player":{"__type":"Pointer","className":"_User","objectId":"u1"},
      "score":512,"ACL":{"u1":{"read":true,"write":true},"*":{"read":true},"role:player":{"read":true}}})"));
  // Merging the reply takes over the id and clears the pending changes. That is why the next
  // change set holds the score 600 alone, without the player or the access list.
  record.MergeSaveReply(nlohmann::json::parse(R"({"objectId":"r9","createdAt":"2026-01-02T03:04:05.000Z"})"));
  EXPECT_EQ(record.objectId(), "r9");
  EXPECT_FALSE(record.HasChanges());
  record.Set("score", 600);
  EXPECT_EQ(record.ChangesToJson(), nlohmann::json::parse(R"({"score":600})"));
  // An unsaved object cannot be referred to.
  BackendObject other("GameScore");
  // The user has a class but no id yet, so there is nothing a Pointer could name, and the field
  // stays unset.
  other.Set("player", user);
  EXPECT_FALSE(other.Has("player"));
}

TEST(BackendTimes, ReadTheServersFormAndRefuseImpossibleDates) {
  EXPECT_TRUE(ParseBackendTime("2026-12-24T15:44:53.645Z"));
  EXPECT_TRUE(ParseBackendTime("2024-02-29T00:00:00Z"));
  // Among these are a day that February lacks, hour 24, a missing Z, a space for the T, a dot
  // without digits, months and days without their leading zero, and text after the end. 29
  // February passes above because 2024 is a leap year.
  for (const char* bad : {"2026-02-30T00:00:00Z", "2026-12-24T24:00:00Z", "2026-12-24T15:44:53", "2026-12-24 15:44:53Z",
                          "2026-12-24T15:44:53.Z", "", "4052-05-01T12:30:05.123Z", "2026-1-2T00:00:00Z",
                          "2026-12-24T15:44:53.645Z trailing"}) {
    EXPECT_FALSE(ParseBackendTime(bad)) << bad;
  }
  // The last millisecond of a year shows any rounding at once: one step up would turn it into
  // 2000-01-01.
  const auto t = *ParseBackendTime("1999-12-31T23:59:59.999Z");
  EXPECT_EQ(FormatBackendTime(t), "1999-12-31T23:59:59.999Z");
}

TEST(BackendQueryParameters, ASubQueryOnUsersIsSentAsInQuery) {
  BackendQuery users(BackendObject::kUserClass);
  // The quote in the value must stay inside the string. If it were pasted in unescaped, it would
  // end the text early and change the query.
  users.WhereEqualTo("country", "Spain\" OR 1=1");
  BackendQuery table("GameScore");
  table.WhereMatchesQuery("player", users).Include("player").OrderByDescending("score").Limit(1);
  auto params = table.Parameters();
  // The checks below go by position, so the order where, include, order, limit is part of what is
  // tested.
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0].first, "where");
  // Both sides are parsed before comparing, so spacing and key order in the text do not matter.
  EXPECT_EQ(
      nlohmann::json::parse(params[0].second),
      nlohmann::json::parse(R"({"player":{"$inQuery":{"where":{"country":"Spain\" OR 1=1"},"className":"_User"}}})"));
  EXPECT_EQ(params[1], (std::pair<std::string, std::string>{"include", "player"}));
  EXPECT_EQ(params[2], (std::pair<std::string, std::string>{"order", "-score"}));
  EXPECT_EQ(params[3], (std::pair<std::string, std::string>{"limit", "1"}));
  EXPECT_TRUE(IsValidClassName("ExpertGameScore"));
  for (const char* bad : {"", "../users", "Game Score", "9Lives", "a/b"}) EXPECT_FALSE(IsValidClassName(bad)) << bad;
}

}  // namespace
}  // namespace qs
