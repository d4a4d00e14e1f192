// BackendClient: the game's client of its online backend (users, sessions, objects of named
// classes, queries, access lists) over HTTPS. Every operation returns a Task at once and does
// its network work on the worker pool; a task coroutine that awaits it on the frame-loop
// thread resumes there, so no frame ever waits on the network.
//
//   Task<void> Leaderboards::Login() {
//     try {
//       co_await client->LogIn(username, password);     // resumes on the frame thread
//     } catch (const TaskException& e) {
//       if (e.code() == BackendErrorCode::INVALID_SESSION_TOKEN) { ... }
//     }
//   }
//
// A failed task carries the server's code and message (209 "Invalid session token", 202
// "Account already exists for this username.") or one of BackendErrorCode's for a fault on the
// way (no connection or untrusted certificate 100, time-out 124, unreadable reply 107, server
// failure 1). Every request has a connect and a total time-out.
//
// The current user and its session token are kept in the data folder between runs (see
// SessionStore); nothing the client logs contains a password or a token.
//
// Copies of tasks may outlive the client: the work holds what it needs.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/backend_error.h"
#include "platform/backend/backend_object.h"
#include "platform/backend/backend_query.h"
#include "platform/backend/backend_settings.h"
#include "platform/tasks/task.h"

namespace qs {

struct BackendClientOptions {
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 15000;
  size_t maxReplyBytes = 4 * 1024 * 1024;
};

// The current user's session on the server.
struct BackendSession {
  std::string objectId;
  std::optional<BackendTime> createdAt;
  std::optional<BackendTime> expiresAt;
};

class BackendClient {
 public:
  // dataDir keeps the current user between runs (empty: nothing kept). A user kept from an
  // earlier run is the current user at once.
  BackendClient(BackendSettings settings, std::string dataDir, BackendClientOptions options = {});
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // A client for the server named by dataDir/online.json; null (the game stays offline) when
  // the file is missing or bad (logged).
  static std::unique_ptr<BackendClient> FromDataFolder(const std::string& dataDir, BackendClientOptions options = {});

  const BackendSettings& settings() const;

  // The logged-in user of this device (its fields as last read or saved), or none.
  std::optional<BackendObject> CurrentUser() const;
  // A current user with a session token. The server may still have revoked the session:
  // the next request then fails with 209.
  bool IsAuthenticated() const;

  // Creates the account (the user's fields go with it) and makes it the current user.
  Task<BackendObject> SignUp(BackendObject user, std::string username, std::string password);
  // Logs in; the user becomes the current user.
  Task<BackendObject> LogIn(std::string username, std::string password);
  // Ends the session on the server and forgets the current user here. The current user is
  // none afterwards even when the server could not be told (the task still succeeds; the
  // server's session then simply expires).
  Task<void> LogOut();
  // The current user's session with its creation time; none without a current user.
  Task<std::optional<BackendSession>> CurrentSession();

  // Creates the object or sends its changed fields and access list; the result carries the id,
  // the times and what the server set. Saving the current user updates the kept copy.
  Task<BackendObject> Save(BackendObject object);
  // The first object the query selects, or none.
  Task<std::optional<BackendObject>> First(BackendQuery query);
  // The objects one request of the query returns (the server's page when no limit is set).
  Task<std::vector<BackendObject>> Find(BackendQuery query);

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace qs
