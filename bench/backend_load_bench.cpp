// Load on one local backend server: 200 simulated players, each through the game's client,
// sign up, send a normal and an expert best score (look up the record, save it), and fetch the
// world and the country table, all players at once. The server is started for the run by
// scripts/backend.sh in a temporary folder and stopped afterwards (loopback only).
//
//   build/bench/quayside_bench --benchmark_filter=BackendLoad
//
// Reports requests per second, the 50th and 99th percentile of a request's latency, and errors.
// Requests in flight are bounded by the worker pool (one thread per hardware thread): the
// client never blocks the frame thread, so that is the game's real behaviour.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/backend_client.h"
#include "platform/device/log.h"
#include "platform/tasks/task.h"

extern char** environ;

namespace qs {
namespace {

using Clock = std::chrono::steady_clock;

int Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

enum Kind { SIGN_UP, SAVE, QUERY, KINDS };

struct Recorder {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  std::vector<double> byKind[KINDS];
  std::atomic<int> errors{0};
  std::atomic<int> playersDone{0};

  // The time from the call to the outcome, as the game sees it (the wait for a free worker
  // included).
  template <class T>
  Task<T> Timed(Task<T> task, Kind kind) {
    const auto start = Clock::now();
    try {
      if constexpr (std::is_void_v<T>) {
        co_await task;
        Record(start, kind);
      } else {
        T value = co_await task;
        Record(start, kind);
        co_return value;
      }
    } catch (const TaskException&) {
      Record(start, kind);
      ++errors;
      throw;
    }
  }
  void Record(Clock::time_point start, Kind kind) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::lock_guard<std::mutex> lock(mutex);
    latenciesMs.push_back(ms);
    byKind[kind].push_back(ms);
  }
};

Task<void> SendBest(BackendClient& client, Recorder& rec, std::string table, int score) {
  BackendObject me = client.CurrentUser().value();
  BackendQuery mine(table);
  mine.WhereEqualTo("player", me);
  std::optional<BackendObject> record = co_await rec.Timed(client.First(mine), QUERY);
  if (!record) {
    record = BackendObject(table);
    record->Set("player", me);
  }
  record->Set("score", score);
  co_await rec.Timed(client.Save(*record), SAVE);
}

Task<void> Player(BackendClient& client, Recorder& rec, int index, std::string run) {
  try {
    const std::string country = "Country" + std::to_string(index % 20);
    BackendObject user(BackendObject::kUserClass);
    user.Set("nickname", "P" + std::to_string(index));
    user.Set("dockname", "Dock " + std::to_string(index % 7));
    user.Set("country", country);
    user.Set("isGirl", index % 2 == 0);
    co_await rec.Timed(client.SignUp(user, run + "-" + std::to_string(index), run + "-secret-" + std::to_string(index)),
                       SIGN_UP);
    co_await SendBest(client, rec, "GameScore", (index * 37) % 10000);
    co_await SendBest(client, rec, "ExpertGameScore", index * 101);
    BackendQuery world("GameScore");
    world.Include("player").OrderByDescending("score");
    co_await rec.Timed(client.Find(world), QUERY);
    BackendQuery users(BackendObject::kUserClass);
    users.WhereEqualTo("country", country);
    BackendQuery local("GameScore");
    local.WhereMatchesQuery("player", users).Include("player").OrderByDescending("score");
    co_await rec.Timed(client.Find(local), QUERY);
  } catch (const TaskException&) {
    // Counted by Timed.
  }
  ++rec.playersDone;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[at];
}

void BM_BackendLoad200Players(benchmark::State& state) {
  constexpr int kPlayers = 200;
  namespace fs = std::filesystem;
  std::string dir = (fs::temp_directory_path() / "qs_backend_load_XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string script = std::string(QS_ASSETS_DIR) + "/../scripts/backend.sh";
  if (Run({"bash", script, "start", "--data-dir", dir}) != 0) {
    state.SkipWithError("the local backend did not start");
    return;
  }
  std::optional<BackendSettings> settings = BackendSettings::LoadFromDataFolder(dir);
  Log::SetPrintLevel(LogLevel::Error);
  for (auto _ : state) {
    Recorder rec;
    std::vector<std::unique_ptr<BackendClient>> clients;
    for (int i = 0; i < kPlayers; ++i) clients.push_back(std::make_unique<BackendClient>(*settings, ""));
    const std::string run = "load" + std::to_string(Clock::now().time_since_epoch().count());
    const auto start = Clock::now();
    std::vector<Task<void>> players;
    for (int i = 0; i < kPlayers; ++i) players.push_back(Player(*clients[i], rec, i, run));
    while (rec.playersDone < kPlayers && Clock::now() - start < std::chrono::minutes(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    std::lock_guard<std::mutex> lock(rec.mutex);
    state.counters["requests"] = static_cast<double>(rec.latenciesMs.size());
    state.counters["requests_per_s"] = static_cast<double>(rec.latenciesMs.size()) / seconds;
    state.counters["p50_ms"] = Percentile(rec.latenciesMs, 0.50);
    state.counters["p99_ms"] = Percentile(rec.latenciesMs, 0.99);
    state.counters["sign_up_p50_ms"] = Percentile(rec.byKind[SIGN_UP], 0.50);
    state.counters["save_p50_ms"] = Percentile(rec.byKind[SAVE], 0.50);
    state.counters["query_p50_ms"] = Percentile(rec.byKind[QUERY], 0.50);
    state.counters["errors"] = rec.errors.load();
    state.counters["players"] = rec.playersDone.load();
  }
  Run({"bash", script, "stop", "--data-dir", dir});
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_BackendLoad200Players)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qs
