// What the online tests share: the program's real server, a fresh data folder per test, clients
// on it, players signed up with their profile fields, and waits for tasks that keep draining the
// frame thread's queue (the tests run on the frame thread, as the game's service does).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "platform/backend/backend_client.h"
#include "platform/backend/session_store.h"
#include "platform/tasks/main_thread_queue.h"
#include "platform/tasks/task.h"
#include "support/local_backend.h"
#include "support/process.h"

namespace qs::test {

// Waits (at most a minute) while running the frame thread's posted continuations.
template <class T>
void Pump(const Task<T>& task) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
    MainThreadQueue::Drain();
    task.Wait(std::chrono::milliseconds(2));
  }
  MainThreadQueue::Drain();
  ASSERT_TRUE(task.IsCompleted()) << "the task did not complete within a minute";
}

// The task's value; a failure shows as a test failure with the backend's code and message.
template <class T>
T Await(const Task<T>& task) {
  Pump(task);
  if (task.IsFaulted()) ADD_FAILURE() << "failed: " << task.Error().code << " " << task.Error().message;
  return task.Result();
}
inline void Await(const Task<void>& task) {
  Pump(task);
  if (task.IsFaulted()) ADD_FAILURE() << "failed: " << task.Error().code << " " << task.Error().message;
  task.Result();
}

// The failure of a task that must fail.
template <class T>
TaskError FailureOf(const Task<T>& task) {
  Pump(task);
  EXPECT_TRUE(task.IsFaulted()) << "the task did not fail";
  return task.Error();
}

struct Player {
  std::string username;
  std::string password;
  std::string nickname;
  std::string dockname;
  std::string country;
};

class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainThreadQueue::SetMainThread();
    backend = LocalBackend::Shared();
    ASSERT_NE(backend, nullptr);
    dataDir = MakeTempDir("qs_online_client_");
    ASSERT_FALSE(dataDir.empty());
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    for (const std::string& dir : otherDirs) std::filesystem::remove_all(dir, ec);
  }

  // A client on the test's data folder (or another one), as one run of the game.
  std::unique_ptr<BackendClient> NewClient(const std::string& dir, BackendClientOptions options = {}) {
    return std::make_unique<BackendClient>(backend->settings(), dir, options);
  }
  std::unique_ptr<BackendClient> NewClient() { return NewClient(dataDir); }
  // A data folder of another device.
  std::string OtherDevice() {
    otherDirs.push_back(MakeTempDir("qs_online_other_"));
    return otherDirs.back();
  }

  static std::string Unique(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return prefix + text;
  }

  Player MakePlayer(const std::string& country = "Spain") {
    return Player{Unique("device-"), Unique("secret-"), Unique("nick-"), Unique("dock-"), country};
  }

  static BackendObject UserWithProfile(const Player& p) {
    BackendObject user(BackendObject::kUserClass);
    user.Set("nickname", p.nickname);
    user.Set("dockname", p.dockname);
    user.Set("country", p.country);
    user.Set("isGirl", true);
    return user;
  }

  // Signs the player up on this client; the player's account is then its current user.
  BackendObject SignUp(BackendClient& client, const Player& p) {
    return Await(client.SignUp(UserWithProfile(p), p.username, p.password));
  }

  // Creates or updates the current user's record in a table, as the game sends a best score.
  BackendObject SaveScore(BackendClient& client, const std::string& table, int score) {
    BackendObject me = client.CurrentUser().value();
    BackendQuery mine(table);
    mine.WhereEqualTo("player", me);
    std::optional<BackendObject> record = Await(client.First(mine));
    if (!record) {
      record = BackendObject(table);
      record->Set("player", me);
    }
    record->Set("score", score);
    return Await(client.Save(*record));
  }

  LocalBackend* backend = nullptr;
  std::string dataDir;
  std::vector<std::string> otherDirs;
};

}  // namespace qs::test
