// What the tests of the online service share: a device of its own (a machine id outside the data
// folder, so a fresh data folder is a reinstall on the same device), a data folder with the
// player's profile file and, when given, online.json; runs of the game as fresh headless
// Runtimes on that folder; frames run while the service works, each one timed; and the popups the
// service showed, read from the log by their keys. Between runs an idle Runtime stands for the
// device (its data folder and machine id), so the files can be read and written as a run sees them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/player_profile_so.h"
#include "online/leaderboards.h"
#include "platform/backend/backend_settings.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/device/log.h"
#include "platform/device/network.h"
#include "platform/loop/runtime.h"
#include "platform/tasks/main_thread_queue.h"
#include "support/process.h"

namespace qs::test {

class LeaderboardsTest : public ::testing::Test {
 protected:
  // The service must never make a frame wait for the network. A frame that did would last as
  // long as the server's answer or its time-out (1.5 s and more for the slow servers here); the
  // bound leaves room for a loaded machine and for the first popup building its panels.
  static constexpr std::chrono::milliseconds kFrameBudget{500};

  void SetUp() override {
    dataDir = MakeTempDir("qs_leaderboards_data_");
    deviceDir = MakeTempDir("qs_leaderboards_device_");
    ASSERT_FALSE(dataDir.empty());
    ASSERT_FALSE(deviceDir.empty());
    Files::WriteAllText(deviceDir + "/machine-id", RandomHex(32) + "\n");
    machineIdFiles = {deviceDir + "/machine-id"};
    UseDataFolder(dataDir);
  }

  void TearDown() override {
    EndRun();
    EXPECT_LT(slowestFrame, kFrameBudget) << "a frame took " << slowestFrame.count() << " us";
    RecordProperty("slowest_frame_us", static_cast<int>(slowestFrame.count()));
    RecordProperty("frames", static_cast<int>(frames));
    between.reset();
    std::error_code ec;
    for (const std::string& dir : {dataDir, deviceDir}) std::filesystem::remove_all(dir, ec);
    for (const std::string& dir : otherDirs) std::filesystem::remove_all(dir, ec);
  }

  // The data folder runs use from now on (a reinstall: another folder, the same device).
  void UseDataFolder(const std::string& dir) {
    dataFolder = dir;
    ThisDevice();
  }
  // The files the machine id is read from, from now on.
  void UseMachineIdFiles(std::vector<std::string> files) {
    machineIdFiles = std::move(files);
    ThisDevice();
  }
  std::string NewDataFolder() {
    otherDirs.push_back(MakeTempDir("qs_leaderboards_other_"));
    return otherDirs.back();
  }
  // Another device: a machine id of its own.
  void BecomeAnotherDevice() { Files::WriteAllText(deviceDir + "/machine-id", RandomHex(32) + "\n"); }

  // online.json in the data folder, pointing at this server.
  void WriteOnlineSettings(const BackendSettings& settings, const std::string& dir) {
    const nlohmann::json online = {{"serverURL", settings.serverURL},
                                   {"applicationId", settings.applicationId},
                                   {"clientKey", settings.clientKey},
                                   {"caFile", settings.caFile}};
    ASSERT_TRUE(Files::WriteAllText(dir + "/" + BackendSettings::kFileName, online.dump()));
  }

  // A profile with consent and every field filled, not yet signed up.
  static PlayerProfileSO ConsentingProfile() {
    PlayerProfileSO p;
    p.nickname = "ANA";
    p.dockname = "SUR";
    p.country = "Spain";
    p.isGirl = true;
    p.playOnline = true;
    p.newAccount = true;
    p.synced = true;
    return p;
  }
  void WriteProfile(const PlayerProfileSO& p) {
    ASSERT_TRUE(Files::WriteAllText(Device::PersistentDataPath() + "/" + PlayerProfileSO::FILE_NAME, p.ToFileText()));
  }
  // The profile as its file holds it now.
  PlayerProfileSO SavedProfile() const {
    PlayerProfileSO p;
    std::optional<std::string> text =
        Files::ReadAllText(Device::PersistentDataPath() + "/" + PlayerProfileSO::FILE_NAME);
    EXPECT_TRUE(text.has_value()) << "no profile file";
    if (text) {
      EXPECT_TRUE(p.FromFileText(*text)) << *text;
    }
    return p;
  }

  // A start of the game: a fresh Runtime on the data folder, the profile read from its file; with
  // `spawn`, the service started as the main menu starts it.
  void StartRun(bool spawn = true) { StartRunWith(std::nullopt, spawn); }
  // The same with a client of these time-outs (for the data folder's online.json).
  void StartRunWith(std::optional<BackendClientOptions> options, bool spawn = true) {
    EndRun();
    between.reset();
    runtime = std::make_unique<Runtime>();
    ThisDevice();
    if (options) {
      std::optional<BackendSettings> settings = BackendSettings::LoadFromDataFolder(Device::PersistentDataPath());
      ASSERT_TRUE(settings.has_value()) << "no online.json in " << Device::PersistentDataPath();
      LeaderboardsService::StartForCurrentRuntime(
          std::make_shared<BackendClient>(*settings, Device::PersistentDataPath(), *options));
    }
    if (spawn) Leaderboards::instance()->Spawn();
  }
  // The end of a run: what the service still does is let finish first.
  void EndRun() {
    if (!runtime) return;
    EXPECT_TRUE(Settle()) << "the service was still busy at the end of the run";
    runtime.reset();
    ThisDevice();
  }

  Leaderboards& Service() { return *Leaderboards::instance(); }
  LeaderboardsService& Core() { return Service().service(); }
  PlayerProfileSO& Profile() { return *Core().profile; }

  // Runs frames (each timed) until `done` holds or the limit passes; false on the limit.
  template <class Pred>
  bool RunUntil(Pred done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  void RunFrame() {
    const auto start = std::chrono::steady_clock::now();
    runtime->RunFrame(1.0 / 60.0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    if (took > slowestFrame) slowestFrame = took;
    ++frames;
  }
  template <class T>
  void Finish(const Task<T>& task) {
    ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); })) << "the operation did not end";
  }
  // Until the service has nothing left to do (work started in the background included).
  bool Settle() {
    return RunUntil([this] { return Core().IsIdle() && MainThreadQueue::PendingCount() == 0; });
  }

  // The popups shown since the last call, each "title / text" (keys as the service passed them).
  std::vector<std::string> TakePopups() {
    std::vector<std::string> shown;
    static const std::string prefix = "Online popup: ";
    for (size_t i = popupsSeen; i < log.entries().size(); ++i) {
      const std::string& m = log.entries()[i].message;
      if (m.rfind(prefix, 0) == 0) shown.push_back(m.substr(prefix.size()));
    }
    popupsSeen = log.entries().size();
    return shown;
  }
  static std::string Error(const std::string& key) { return "Oops! / " + key; }

  static std::string RandomHex(size_t digits) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < digits; ++i) out += hex[random() % 16];
    return out;
  }

  // The current runtime (the idle one between runs, made when there is none) reads and writes
  // this device's files.
  void ThisDevice() {
    if (!Runtime::HasCurrent()) between = std::make_unique<Runtime>();
    Device::SetPersistentDataPath(dataFolder);
    Device::SetMachineIdFiles(machineIdFiles);
  }

  LogCapture log;
  size_t popupsSeen = 0;
  std::string dataFolder;
  std::vector<std::string> machineIdFiles;
  std::unique_ptr<Runtime> between;  // the device between runs
  std::string dataDir;
  std::string deviceDir;
  std::vector<std::string> otherDirs;
  std::unique_ptr<Runtime> runtime;
  std::chrono::microseconds slowestFrame{0};
  long frames = 0;
};

}  // namespace qs::test
