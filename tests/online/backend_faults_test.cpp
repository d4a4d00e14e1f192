// Faults on the way to the real server: each ends as a failed task with a code the game can act
// on, within the time-outs, and the frame thread never waits for the network. Also: no log line
// and no server log holds a password, a session token or the master key.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "online_fixture.h"
#include "platform/device/log.h"
#include "platform/tasks/tasks.h"

namespace qs::test {
namespace {

using namespace std::chrono_literals;

// A loopback port on which nothing listens.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A certificate authority of its own, which signed nothing the server has.
std::string ForeignCa(const std::string& dir) {
  const std::string key = dir + "/foreign.key", cert = dir + "/foreign.pem";
  ProcessResult made = RunCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                   "/CN=Someone else's CA", "-addext", "basicConstraints=critical,CA:TRUE", "-keyout",
                                   key, "-out", cert});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  return cert;
}

struct FaultCase {
  const char* name;
  int expectedCode;
};

class FaultTest : public OnlineTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // A client meeting the fault: settings or server prepared for it.
  std::unique_ptr<BackendClient> ClientFacing(const std::string& fault) {
    BackendSettings settings = backend->settings();
    BackendClientOptions options;
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 1500;
    if (fault == "other-ca") settings.caFile = ForeignCa(dataDir);
    if (fault == "server-certificate-as-ca") settings.caFile = backend->folder() + "/backend/tls/server.pem";
    if (fault == "server-down") settings.serverURL = "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/parse";
    if (fault == "slow-reply") backend->InjectFault("slow", 1, 4000);
    if (fault == "malformed-body") backend->InjectFault("malformed");
    if (fault == "server-error") backend->InjectFault("status", 1, 0, 503);
    return std::make_unique<BackendClient>(settings, dataDir, options);
  }
};

TEST_P(FaultTest, EndsAsAFailedTaskWithItsCodeWithinTheTimeOut) {
  const FaultCase c = GetParam();
  auto client = ClientFacing(c.name);
  BackendQuery world("GameScore");
  world.Include("player").OrderByDescending("score");
  const auto start = std::chrono::steady_clock::now();
  TaskError error = FailureOf(client->Find(world));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(error.code, c.expectedCode) << error.message;
  EXPECT_FALSE(error.message.empty());
  // Bounded by the time-outs (1.5 s total), with room for a loaded machine.
  EXPECT_LT(took, 10s);

  // The next request, without the fault, goes through (nothing stuck in the client).
  const std::string name = c.name;
  if (name == "slow-reply" || name == "malformed-body" || name == "server-error") Await(client->Find(world));
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest,
                         ::testing::Values(FaultCase{"other-ca", BackendErrorCode::CONNECTION_FAILED},
                                           FaultCase{"server-certificate-as-ca", BackendErrorCode::CONNECTION_FAILED},
                                           FaultCase{"server-down", BackendErrorCode::CONNECTION_FAILED},
                                           FaultCase{"slow-reply", BackendErrorCode::TIMEOUT},
                                           FaultCase{"malformed-body", BackendErrorCode::INVALID_JSON},
                                           FaultCase{"server-error", BackendErrorCode::INTERNAL_SERVER_ERROR}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The game's own operations are coroutines on the frame thread.
Task<std::thread::id> FindAndTellTheThread(BackendClient& client, BackendQuery query) {
  co_await client.Find(std::move(query));
  co_return std::this_thread::get_id();
}

TEST_F(OnlineTest, AWaitingOperationLetsTheFrameThreadRunAndResumesOnIt) {
  auto client = NewClient();
  backend->InjectFault("slow", 1, 800);
  BackendQuery world("GameScore");
  const auto start = std::chrono::steady_clock::now();
  Task<std::thread::id> find = FindAndTellTheThread(*client, world);
  const auto returned = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(find.IsCompleted());
  EXPECT_LT(returned, 200ms) << "the call waited for the network";

  // Frames go on while the reply is on its way.
  int frames = 0;
  while (!find.IsCompleted() && frames < 100000) {
    MainThreadQueue::Drain();
    std::this_thread::sleep_for(1ms);
    ++frames;
  }
  EXPECT_GT(frames, 100);
  EXPECT_EQ(Await(find), std::this_thread::get_id());
}

TEST_F(OnlineTest, NoLogLineOrServerLogHoldsAPasswordATokenOrTheMasterKey) {
  LogCapture log;
  const Player p = MakePlayer();
  auto client = NewClient();
  BackendObject me = SignUp(*client, p);
  const std::string token = SessionStore(dataDir).Load().value().sessionToken;
  SaveScore(*client, "GameScore", 99);
  FailureOf(NewClient(OtherDevice())->LogIn(p.username, "wrong-" + p.password));
  backend->RevokeSessionsOf(me.objectId());
  FailureOf(client->CurrentSession());
  Await(client->LogOut());
  Await(client->LogIn(p.username, p.password));
  const std::string secondToken = SessionStore(dataDir).Load().value().sessionToken;
  // A log-out that the server does not take logs a warning: it must not quote the request.
  backend->InjectFault("status", 1, 0, 503);
  Await(client->LogOut());
  EXPECT_TRUE(log.Contains("Log-out: the server could not be told", LogLevel::Warning));

  const std::vector<std::string> secrets{p.password, "wrong-" + p.password, token, secondToken, backend->masterKey()};
  std::string everything;
  for (const LogEntry& entry : log.entries()) everything += entry.message + "\n";
  const std::string server = backend->ServerLogs();
  for (const std::string& secret : secrets) {
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(everything.find(secret), std::string::npos) << "a log line holds a secret";
    EXPECT_EQ(server.find(secret), std::string::npos) << "the server's log holds a secret";
  }
}

}  // namespace
}  // namespace qs::test
