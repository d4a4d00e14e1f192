// The settings file online.json and the kept session file: what reads, what is refused and why,
// and that a refused file never stops the game (it plays offline).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/backend_settings.h"
#include "platform/backend/outside_file.h"
#include "platform/backend/session_store.h"
#include "platform/device/log.h"
#include "support/process.h"

namespace qs {
namespace {

namespace fs = std::filesystem;

// Checks how settings text is parsed, then runs the file readers and the session store against a
// real temporary folder. The parse tests pass paths as plain text and touch no disk. The
// FolderTest cases get a new folder each, put files in it with Write and lose it afterwards, so
// nothing carries over between them. Where log lines are counted, the LogCapture is made before
// the call that may write them.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::MakeTempDir("qs_backend_settings_"); }
  void TearDown() override {
    // With an error code passed in, remove_all reports a failure there instead of throwing out of
    // the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // the code under test opens it. An existing file of that name is replaced.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
  std::string dir;
};

TEST(BackendSettingsParse, ReadsTheFourMembersAndTrimsTheUrl) {
  std::string error;
  auto s = BackendSettings::Parse(
      R"({"serverURL":"https://127.0.0.1:4000/parse/","applicationId":"app","clientKey":"key","caFile":"tls/ca.pem"})",
      "online.json", "/data", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_EQ(s->serverURL, "https://127.0.0.1:4000/parse");
  EXPECT_EQ(s->applicationId, "app");
  EXPECT_EQ(s->clientKey, "key");
  EXPECT_EQ(s->caFile, "/data/tls/ca.pem");  // relative to the data folder
}

// The error pointer may be null. The missing member must stay an empty text and not be joined to
// the folder as "/data/".
TEST(BackendSettingsParse, WithoutCaFileTheSystemAuthoritiesAreUsed) {
  auto s = BackendSettings::Parse(R"({"serverURL":"https://scores.example/parse","applicationId":"a","clientKey":"k"})",
                                  "online.json", "/data", nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->caFile, "");
}

struct BadSettings {
  const char* text;
  const char* reason;  // a piece of the error text
};

class BackendSettingsRefused : public ::testing::TestWithParam<BadSettings> {};

// The path is only a name for the message here. The reason is searched for as a fragment, so the
// wording around it may change without breaking the rows.
TEST_P(BackendSettingsRefused, NamesTheFileAndTheReason) {
  std::string error;
  EXPECT_FALSE(BackendSettings::Parse(GetParam().text, "/data/online.json", "/data", &error));
  EXPECT_NE(error.find("/data/online.json"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The 1e999 row fails as invalid JSON before any member is looked for, although "serverURL" is
// missing too. In the last row the raw string holds JSON escapes, which become a real carriage
// return and line feed only once parsed, so the check has to look at the decoded value.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackendSettingsRefused,
    ::testing::Values(
        BadSettings{"", "not valid JSON"}, BadSettings{"{\"serverURL\":", "not valid JSON"},
        BadSettings{"[1,2]", "not a JSON object"}, BadSettings{R"({"size":1e999})", "not valid JSON"},
        BadSettings{R"({"applicationId":"a","clientKey":"k"})", "\"serverURL\" is missing"},
        // Certificates are always checked: no plain http.
        BadSettings{R"({"serverURL":"http://127.0.0.1/parse","applicationId":"a","clientKey":"k"})", "https://"},
        BadSettings{R"({"serverURL":"https://h/parse?x=1","applicationId":"a","clientKey":"k"})", "plain address"},
        BadSettings{R"({"serverURL":"https://h/parse","applicationId":7,"clientKey":"k"})", "must be a text"},
        BadSettings{R"({"serverURL":"https://h/parse","applicationId":"","clientKey":"k"})", "is empty"},
        // The ids become request headers: no way to add a header of one's own.
        BadSettings{R"({"serverURL":"https://h/parse","applicationId":"a\r\nX-Parse-Master-Key: m","clientKey":"k"})",
                    "control characters"}));

// Having no file is the normal state of a game without online play, so it leaves no error in the
// log, unlike a file that is there but wrong.
TEST_F(FolderTest, AMissingSettingsFileMeansOfflineWithoutAnError) {
  LogCapture log;
  EXPECT_FALSE(BackendSettings::LoadFromDataFolder(dir));
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FolderTest, ABadSettingsFileIsLoggedWithItsName) {
  Write("online.json", "{\"serverURL\": 5}");
  LogCapture log;
  EXPECT_FALSE(BackendSettings::LoadFromDataFolder(dir));
  EXPECT_TRUE(log.Contains(dir + "/online.json", LogLevel::Error));
}

// The directory, the pipe and the files take turns at the same path, so each of the first two is
// removed before the next one is made.
TEST_F(FolderTest, OnlyASmallRegularFileIsRead) {
  fs::create_directory(dir + "/online.json");
  EXPECT_EQ(ReadOutsideFile(dir + "/online.json", 100).status, OutsideFile::Status::Refused);
  fs::remove(dir + "/online.json");
  // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
  // does here.
  ASSERT_EQ(::mkfifo((dir + "/online.json").c_str(), 0600), 0);
  OutsideFile fifo = ReadOutsideFile(dir + "/online.json", 100);  // must not hang
  EXPECT_EQ(fifo.status, OutsideFile::Status::Refused);
  EXPECT_NE(fifo.reason.find("not a regular file"), std::string::npos);
  fs::remove(dir + "/online.json");
  // The limit is inclusive: 101 bytes are refused, 100 are read. The content is just spaces, which
  // shows that this reader judges the file and not its JSON.
  Write("online.json", std::string(101, ' '));
  OutsideFile big = ReadOutsideFile(dir + "/online.json", 100);
  EXPECT_EQ(big.status, OutsideFile::Status::Refused);
  EXPECT_NE(big.reason.find("larger than 100"), std::string::npos);
  Write("online.json", std::string(100, ' '));
  EXPECT_EQ(ReadOutsideFile(dir + "/online.json", 100).status, OutsideFile::Status::Read);
}

TEST_F(FolderTest, TheSessionFileRoundTripsAndIsTheOwnersAlone) {
  SessionStore store(dir);
  StoredSession session{"https://h/parse", "app", "r:token", {{"objectId", "abc"}, {"nickname", "ANA"}}};
  ASSERT_TRUE(store.Save(session));
  struct stat info {};
  ASSERT_EQ(::stat(store.path().c_str(), &info), 0);
  // The mask drops the file-type bits and leaves the permissions. 0600 is read and write for the
  // owner and nothing for group or others, which matters because the file holds the session token.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::optional<StoredSession> back = store.Load();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->sessionToken, "r:token");
  EXPECT_EQ(back->user["nickname"], "ANA");
  store.Clear();
  EXPECT_FALSE(fs::exists(store.path()));
  EXPECT_FALSE(store.Load());
}

TEST_F(FolderTest, ABrokenSessionFileIsIgnoredWithItsName) {
  // The first text lacks members, the second is not JSON, and the third is complete except that
  // its user has no objectId.
  for (const char* text : {"{\"serverURL\":\"https://h\"}", "not json", R"({"serverURL":"https://h","applicationId":"a",
      "sessionToken":"r:t","user":{"nickname":"no id"}})"}) {
    Write(SessionStore::kFileName, text);
    // A new capture in each round, so that a line logged for an earlier text cannot satisfy the
    // check for this one.
    LogCapture log;
    EXPECT_FALSE(SessionStore(dir).Load()) << text;
    EXPECT_TRUE(log.Contains(std::string(SessionStore::kFileName), LogLevel::Error)) << text;
  }
}

}  // namespace
}  // namespace qs
