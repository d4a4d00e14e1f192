/*
 * Keeps one real server alive for the whole test program and reaches it three ways: by request
 * with the master key, through psql on its database, and by signal to its process. Shared creates
 * the object and runs Start, which fills in the folder, settings and master key that the other
 * methods rely on. The script does the actual starting and stopping, always told which server is
 * meant by the data folder. KillServer and StartAgain form a pair that leaves the stored settings
 * untouched.
 */
#include "support/local_backend.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "platform/backend/https_transport.h"
#include "support/process.h"

namespace qs::test {
namespace {

namespace fs = std::filesystem;

std::string Script() { return std::string(QS_SOURCE_DIR) + "/scripts/backend.sh"; }

// A static inside a function is built on first use, so it is ready whatever the order of static
// initialisation.
std::unique_ptr<LocalBackend>& Slot() {
  static std::unique_ptr<LocalBackend> backend;
  return backend;
}

// Stops the server when the test program ends, however the tests went.
struct StopAtExit : ::testing::Environment {
  void TearDown() override { Slot().reset(); }
};
// Registered during static initialisation, before the tests run; googletest takes ownership and
// deletes the object. Only the registration matters, hence the unused pointer.
[[maybe_unused]] ::testing::Environment* const stopAtExit = ::testing::AddGlobalTestEnvironment(new StopAtExit);

}  // namespace

// Tries to start at most once until a start ends in failure or success. The failure text is kept,
// so later callers fail at once with the same message and get null instead of waiting for another
// attempt.
LocalBackend* LocalBackend::Shared() {
  static std::string failure;
  if (!Slot() && failure.empty()) {
    std::unique_ptr<LocalBackend> backend(new LocalBackend());
    std::string output;
    if (backend->Start(&output)) {
      Slot() = std::move(backend);
    } else {
      // An empty text means no attempt has failed yet, so a silent failure needs some words here
      // or the next call would start again.
      failure = output.empty() ? "(no output)" : output;
    }
  }
  if (!Slot()) ADD_FAILURE() << "The local backend did not start:\n" << failure;
  return Slot().get();
}

bool LocalBackend::Start(std::string* output) {
  folder_ = MakeTempDir("qs_online_");
  if (folder_.empty()) {
    *output = "no temporary folder";
    return false;
  }
  // Set before the script runs, so that the destructor also stops a server that came up only
  // halfway and removes its folder.
  started_ = true;
  ProcessResult run = RunCommand({"bash", Script(), "start", "--data-dir", folder_, "--test-faults"});
  if (run.exitCode != 0) {
    *output = run.out + run.err;
    return false;
  }
  std::string error;
  std::optional<BackendSettings> settings = BackendSettings::LoadFromDataFolder(folder_);
  if (!settings) {
    *output = "no online.json in " + folder_;
    return false;
  }
  settings_ = *settings;
  std::ifstream secrets(folder_ + "/backend/secrets.json");
  std::stringstream text;
  text << secrets.rdbuf();
  masterKey_ = nlohmann::json::parse(text.str(), nullptr, false).value("masterKey", "");
  if (masterKey_.empty()) {
    *output = "no master key in " + folder_ + "/backend/secrets.json";
    return false;
  }
  return true;
}

// Setting QS_KEEP_BACKEND, to any value, keeps the folder for inspection; the server is stopped
// either way.
LocalBackend::~LocalBackend() {
  if (!started_) return;
  RunCommand({"bash", Script(), "stop", "--data-dir", folder_});
  std::error_code ec;
  if (std::getenv("QS_KEEP_BACKEND") == nullptr) fs::remove_all(folder_, ec);
}

std::string LocalBackend::ServerLogs() const {
  std::string all;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ + "/backend", ec)) {
    const std::string name = entry.path().filename().string();
    // ".log" may stand anywhere in the name, so "x.log.1" counts too, while "parse-server" must be
    // its beginning.
    if (entry.is_regular_file() && (name.find(".log") != std::string::npos || name.find("parse-server") == 0)) {
      all += ReadFile(entry.path().string());
    }
  }
  return all;
}

// The query is appended as given, so the caller escapes it. A transport failure returns null; a
// status of 300 or more fails the test but still returns the parsed reply. A reply that is not
// JSON gives a discarded value, not an exception.
nlohmann::json LocalBackend::Master(const std::string& method, const std::string& path, const nlohmann::json& body,
                                    const std::string& query) const {
  HttpsRequest request;
  request.method = method;
  request.url = settings_.serverURL + path + (query.empty() ? "" : "?" + query);
  request.headers = {"X-Parse-Application-Id: " + settings_.applicationId, "X-Parse-Master-Key: " + masterKey_,
                     "Content-Type: application/json"};
  if (!body.is_null()) request.body = body.dump();
  HttpsReply reply = PerformHttps(request, settings_.caFile, HttpsLimits{});
  if (reply.failure.code != 0) {
    ADD_FAILURE() << method << " " << path << ": " << reply.failure.message;
    return nullptr;
  }
  nlohmann::json doc = nlohmann::json::parse(reply.body, nullptr, false);
  if (reply.status >= 300) ADD_FAILURE() << method << " " << path << ": HTTP " << reply.status << " " << reply.body;
  return doc;
}

void LocalBackend::RevokeSessionsOf(const std::string& userId) const {
  nlohmann::json where = {{"user", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", userId}}}};
  nlohmann::json sessions = Master("GET", "/sessions", nullptr, "where=" + UrlEscape(where.dump()));
  ASSERT_TRUE(sessions.is_object() && sessions.contains("results")) << sessions.dump();
  // Without this a test could go on believing it had ended a session when there was none.
  ASSERT_FALSE(sessions["results"].empty()) << "no session to revoke";
  for (const auto& session : sessions["results"]) {
    Master("DELETE", "/sessions/" + session["objectId"].get<std::string>());
  }
}

void LocalBackend::InjectFault(const std::string& mode, int count, int delayMs, int status) const {
  Master("POST", "/__faults", {{"mode", mode}, {"count", count}, {"delayMs", delayMs}, {"status", status}});
}

void LocalBackend::KillServer() const {
  const nlohmann::json state = nlohmann::json::parse(ReadFile(folder_ + "/backend/server.json"), nullptr, false);
  ASSERT_TRUE(state.is_object() && state.contains("pid")) << "no server.json in " << folder_;
  const pid_t pid = state["pid"].get<pid_t>();
  // SIGKILL cannot be caught, so the server gets no chance to finish a request or tidy up. Signal
  // 0 in the loop below sends nothing and only asks whether the pid exists; the wait is bounded at
  // 500 times 10 ms, about 5 seconds.
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // Gone once its /proc entry is (it is the script's child, reaped by init).
  for (int i = 0; i < 500 && ::kill(pid, 0) == 0; ++i) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    if (stat.find(") Z") != std::string::npos) break;  // a zombie serves nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void LocalBackend::StartAgain() const {
  ProcessResult run = RunCommand({"bash", Script(), "start", "--data-dir", folder_, "--test-faults"});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::optional<BackendSettings> settings = BackendSettings::LoadFromDataFolder(folder_);
  ASSERT_TRUE(settings.has_value());
  // Clients made before the kill still hold the old URL, so a new port would leave them talking to
  // nothing.
  ASSERT_EQ(settings->serverURL, settings_.serverURL) << "the server came back on another port";
}

std::string LocalBackend::Sql(const std::string& statement) const {
  const std::string pid = ReadFile(folder_ + "/backend/pg/data/postmaster.pid");
  std::istringstream lines(pid);
  std::string line, port;
  // The fourth line of postmaster.pid is the port, after the pid, the data directory and the start
  // time; the loop leaves the last line it read in port.
  for (int i = 0; i < 4 && std::getline(lines, line); ++i) port = line;
  const nlohmann::json secrets = nlohmann::json::parse(ReadFile(folder_ + "/backend/secrets.json"), nullptr, false);
  RunOptions options;
  // Passed in the environment, so psql does not prompt and the password stays off the command
  // line.
  options.extraEnv = {"PGPASSWORD=" + secrets.value("dbPassword", "")};
  options.timeoutSeconds = 60;
  ProcessResult run = RunCommand({"/usr/lib/postgresql/15/bin/psql", "-h", "127.0.0.1", "-p", port, "-U", "quayside",
                                  "-d", "quayside", "-Atq", "-v", "ON_ERROR_STOP=1", "-c", statement},
                                 options);
  EXPECT_EQ(run.exitCode, 0) << statement << ": " << run.err;
  return run.out;
}

}  // namespace qs::test
