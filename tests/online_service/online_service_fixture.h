// The online service against the program's real server: runs of the game on a data folder whose
// online.json points at it, the device signed up through the service as the profile screen does,
// and the server's own view of accounts and records (master key) to check what arrived.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/https_transport.h"
#include "platform/backend/session_store.h"
#include "support/leaderboards_fixture.h"
#include "support/local_backend.h"

namespace qs::test {

class OnlineServiceTest : public LeaderboardsTest {
 protected:
  void SetUp() override {
    LeaderboardsTest::SetUp();
    backend = LocalBackend::Shared();
    ASSERT_NE(backend, nullptr);
    WriteOnlineSettings(backend->settings(), dataDir);
  }

  // A reinstall on this device: a fresh data folder (with online.json) used from now on.
  void Reinstall() {
    EndRun();
    const std::string dir = NewDataFolder();
    WriteOnlineSettings(backend->settings(), dir);
    UseDataFolder(dir);
  }
  // Another device with a data folder of its own.
  void AnotherDevice() {
    Reinstall();
    BecomeAnotherDevice();
  }

  // Writes the profile, starts a run and signs the device up, as the profile screen's save does.
  void SignUpDevice(const PlayerProfileSO& p = ConsentingProfile()) {
    WriteProfile(p);
    StartRun();
    ASSERT_TRUE(Settle());
    Task<void> signUp = Service().SignUp();
    Finish(signUp);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Leaderboards::loggedIn()) << "the sign-up did not log in";
    ASSERT_EQ(TakeKeyPopups(), std::vector<std::string>{"Great! / AccountCreated"});
  }

  std::string UserId() { return Core().client()->CurrentUser().value().objectId(); }
  std::string SessionToken() const {
    std::optional<StoredSession> kept = SessionStore(Device::PersistentDataPath()).Load();
    return kept ? kept->sessionToken : std::string();
  }

  // The user's records in a table as the server holds them.
  nlohmann::json ServerRecords(const std::string& table, const std::string& userId) const {
    const nlohmann::json where = {{"player", {{"__type", "Pointer"}, {"className", "_User"}, {"objectId", userId}}}};
    nlohmann::json found = backend->Master("GET", "/classes/" + table, nullptr, "where=" + UrlEscape(where.dump()));
    return found.is_object() ? found.value("results", nlohmann::json::array()) : nlohmann::json::array();
  }
  // The score of the user's one record, or -1 when there is none.
  int ServerScore(const std::string& table, const std::string& userId) const {
    const nlohmann::json records = ServerRecords(table, userId);
    EXPECT_LE(records.size(), 1u) << records.dump();
    return records.empty() ? -1 : records[0].value("score", -2);
  }

  // The popups shown since the last look that are keys of the game's texts, in order (the
  // detailed error texts a failure shows first are left out).
  std::vector<std::string> TakeKeyPopups() {
    static const std::vector<std::string> keys = {"NoInternetError", "AcceptPrivacyWarning", "DefaultSyncError",
                                                  "AccountCreated", "AccountRecovered"};
    std::vector<std::string> shown;
    for (const std::string& popup : TakePopups()) {
      for (const std::string& key : keys) {
        if (popup.size() >= key.size() && popup.compare(popup.size() - key.size(), key.size(), key) == 0 &&
            popup.find(" / ") == popup.size() - key.size() - 3) {
          shown.push_back(popup);
        }
      }
    }
    return shown;
  }
  static std::string Message(const std::string& key) { return "Great! / " + key; }

  LocalBackend* backend = nullptr;
};

using Popups = std::vector<std::string>;

}  // namespace qs::test
