// A real backend server for online tests: scripts/backend.sh starts a private PostgreSQL and
// the server on free ports in a fresh folder, so test programs run side by side and on a
// fresh machine. One server per test program (started on first use, stopped at exit).
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_settings.h"

namespace qs::test {

class LocalBackend {
 public:
  // The program's server; a failed start fails the calling test with the script's output.
  static LocalBackend* Shared();

  const BackendSettings& settings() const { return settings_; }
  const std::string& folder() const { return folder_; }
  const std::string& masterKey() const { return masterKey_; }
  // The server's own log files, read back whole (for checks that no secret reaches them).
  std::string ServerLogs() const;

  // A request with the master key: the server's own view, for setting up and checking.
  nlohmann::json Master(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
                        const std::string& query = {}) const;
  // Ends every session of the user on the server (as an expired or revoked session).
  void RevokeSessionsOf(const std::string& userId) const;
  // The next `count` requests meet a fault: "slow" (answered after delayMs), "malformed"
  // (a cut-off JSON body), "status" (an HTML error page with that HTTP status), "none".
  void InjectFault(const std::string& mode, int count = 1, int delayMs = 3000, int status = 503) const;

  // Ends the server process at once, as a crash or a stop in the middle of a request (its
  // database keeps running).
  void KillServer() const;
  // Starts the server again on the same port after KillServer; a failure fails the test.
  void StartAgain() const;
  // Runs one SQL statement on the server's database; its output (unaligned, tuples only).
  std::string Sql(const std::string& statement) const;

  ~LocalBackend();

 private:
  LocalBackend() = default;
  bool Start(std::string* output);

  std::string folder_;
  std::string masterKey_;
  BackendSettings settings_;
  bool started_ = false;
};

}  // namespace qs::test
