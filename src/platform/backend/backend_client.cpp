/*
 * Account, session and object operations become HTTPS requests with JSON, and the replies become
 * typed results. Arguments that break an operation's rules give an already failed task, with no
 * request sent. Otherwise Impl::Request sends and checks the reply, and a continuation turns its
 * JSON into the result. Continuations that change the current user capture the shared Impl
 * pointer, so they can still finish after the client is gone. The session token is copied out
 * under the mutex before a request starts, so the lock is not held while one is under way.
 */
#include "platform/backend/backend_client.h"

#include <cstdint>
#include <mutex>
#include <utility>

#include "platform/backend/backend_reply.h"
#include "platform/backend/https_transport.h"
#include "platform/backend/session_store.h"
#include "platform/device/log.h"
#include "platform/tasks/tasks.h"

namespace qs {

using Json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

struct BackendClient::Impl {
  Impl(BackendSettings s, std::string dataDir, BackendClientOptions o)
      : settings(std::move(s)), options(o), store(std::move(dataDir)) {}

  const BackendSettings settings;
  const BackendClientOptions options;
  const SessionStore store;

  // Mutable so that const readers such as Token() can lock it. The const members above are set
  // once and need no lock to be read.
  mutable std::mutex mutex;
  std::optional<BackendObject> user;  // guarded by mutex, as is token
  std::string token;

  // One request, sent without blocking the caller; its task has the reply's object, or fails
  // with the backend error. What follows a reply runs where the reply arrives (a worker
  // thread natively, the page's event loop in the browser).
  Task<Json> Request(const std::string& method, const std::string& path, const Params& params, const std::string& body,
                     const std::string& sessionToken) const {
    HttpsRequest request;
    request.method = method;
    request.url = settings.serverURL + path;
    // The first parameter follows '?' and later ones '&', so a=1 and b=2 give "?a=1&b=2"; without
    // parameters the URL gets no query part.
    char separator = '?';
    for (const auto& [name, value] : params) {
      request.url += separator + UrlEscape(name) + "=" + UrlEscape(value);
      separator = '&';
    }
    request.headers = {"X-Parse-Application-Id: " + settings.applicationId, "X-Parse-Client-Key: " + settings.clientKey,
                       "Content-Type: application/json", "Accept: application/json"};
    // SignUp and LogIn pass an empty token, and so does any save or query without a session; the
    // header is then left out rather than sent empty.
    if (!sessionToken.empty()) request.headers.push_back("X-Parse-Session-Token: " + sessionToken);
    request.body = body;
    HttpsLimits limits{options.connectTimeoutMs, options.totalTimeoutMs, options.maxReplyBytes};
    return PerformHttpsAsync(std::move(request), settings.caFile, limits).ContinueWith([](Task<HttpsReply> done) {
      const HttpsReply& reply = done.Result();
      // A transport failure is checked first, since status and body are parsed only when an
      // exchange took place.
      if (reply.failure.code != 0) throw TaskException(reply.failure);
      BackendReply parsed = ParseBackendReply(reply.status, reply.body);
      if (!parsed.ok) throw TaskException(parsed.error);
      // The move is needed to avoid a copy: a member of a local is not moved implicitly on return.
      return std::move(parsed.body);
    });
  }

  std::string Token() const {
    std::lock_guard<std::mutex> lock(mutex);
    return token;
  }

  // Takes no lock itself: the caller must hold mutex. Locking here would deadlock SetCurrent and
  // UpdateCurrentUser, since std::mutex is not recursive.
  StoredSession ToStored() const {
    return StoredSession{settings.serverURL, settings.applicationId, token, user ? user->ToJson() : Json::object()};
  }

  // Makes u the current user; the file is written under the lock so that writes and the
  // removal of a log-out land in the order they happened.
  void SetCurrent(BackendObject u, std::string sessionToken) {
    std::lock_guard<std::mutex> lock(mutex);
    user = std::move(u);
    token = std::move(sessionToken);
    // A failed write only costs the next start its session; the user stays logged in for this run.
    if (!store.Save(ToStored())) Log::Warning("The online session is not kept for the next start");
  }

  void ClearCurrent() {
    std::lock_guard<std::mutex> lock(mutex);
    user.reset();
    token.clear();
    store.Clear();
  }

  // After a save of a user object: the current user's kept copy follows, if it is that user
  // and still logged in with the same session.
  void UpdateCurrentUser(const BackendObject& saved, const std::string& sessionToken) {
    std::lock_guard<std::mutex> lock(mutex);
    // The token check covers a save that outlives its session: if it began under token A and the
    // user logged in again with token B before the reply, the late copy is dropped. Saves of other
    // users' objects stop at the id check.
    if (!user || user->objectId() != saved.objectId() || token != sessionToken) return;
    user = saved;
    store.Save(ToStored());
  }

  void LoadStored() {
    std::optional<StoredSession> stored = store.Load();
    if (!stored) return;
    // A token means something only to the server and application that issued it, so both must
    // match before it is used. User and token stay empty on a mismatch.
    if (stored->serverURL != settings.serverURL || stored->applicationId != settings.applicationId) {
      Log::Info("The saved online session belongs to another server; not used");
      return;
    }
    std::string why;
    std::optional<BackendObject> u = BackendObject::FromJson(BackendObject::kUserClass, stored->user, &why);
    if (!u) {
      Log::Error("Saved online session ignored: " + store.path() + ": " + why);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    user = std::move(*u);
    token = std::move(stored->sessionToken);
  }
};

namespace {

// Save puts the id into the URL path unescaped, so a character such as '/' or '?' would change
// which address is requested. "a/b" is refused, "aB3_x" passes.
bool IsValidObjectId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The class name goes in unescaped, so callers run IsValidClassName first. "Score" gives
// "/classes/Score", while users have a path of their own.
std::string ClassPath(const std::string& className) {
  return className == BackendObject::kUserClass ? std::string("/users") : "/classes/" + className;
}

// A missing, non-text or empty token is thrown as an error, which fails the continuation's task
// before SetCurrent can run. An empty one would otherwise store a user whom IsAuthenticated
// reports as not logged in.
std::string TokenOf(const Json& reply) {
  auto it = reply.find("sessionToken");
  if (it == reply.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply holds no session");
  }
  return it->get<std::string>();
}

// Gives a task that has already failed, so callers handle a bad argument in the same place as an
// error from the server.
template <class T>
Task<T> Refuse(int code, std::string message) {
  return Task<T>::FromError(MakeBackendError(code, std::move(message)));
}

}  // namespace

BackendClient::BackendClient(BackendSettings settings, std::string dataDir, BackendClientOptions options)
    : impl_(std::make_shared<Impl>(std::move(settings), std::move(dataDir), options)) {
  impl_->LoadStored();
}

// Drops only this client's share of Impl; a pending continuation that captured impl_ keeps it
// alive until it has run.
BackendClient::~BackendClient() = default;

// The same folder supplies the server settings and holds the kept session.
std::unique_ptr<BackendClient> BackendClient::FromDataFolder(const std::string& dataDir, BackendClientOptions options) {
  std::optional<BackendSettings> settings = BackendSettings::LoadFromDataFolder(dataDir);
  if (!settings) return nullptr;
  return std::make_unique<BackendClient>(std::move(*settings), dataDir, options);
}

const BackendSettings& BackendClient::settings() const { return impl_->settings; }

// Returns a copy made under the lock, so it does not follow later log-ins or saves.
std::optional<BackendObject> BackendClient::CurrentUser() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->user;
}

bool BackendClient::IsAuthenticated() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->user.has_value() && !impl_->token.empty();
}

Task<BackendObject> BackendClient::SignUp(BackendObject user, std::string username, std::string password) {
  if (user.className() != BackendObject::kUserClass || !user.IsNew()) {
    return Refuse<BackendObject>(BackendErrorCode::INVALID_CLASS_NAME, "Sign-up needs a new user object");
  }
  if (username.empty() || password.empty()) {
    return Refuse<BackendObject>(BackendErrorCode::VALIDATION_FAILED, "Sign-up needs a user name and a password");
  }
  // Set before ChangesToJson, so that the name is in the request and also in the user object that
  // is kept afterwards.
  user.Set("username", username);
  Json body = user.ChangesToJson();
  // The password goes into the request body only. Setting it as a field would put it into the
  // stored session through ToJson.
  body["password"] = std::move(password);
  return impl_->Request("POST", "/users", {}, body.dump(), "")
      .ContinueWith([impl = impl_, user = std::move(user)](Task<Json> done) mutable {
        const Json& reply = done.Result();
        std::string token = TokenOf(reply);
        if (!reply.contains("objectId"))
          throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply holds no user");
        user.MergeSaveReply(reply);
        // MergeSaveReply returns nothing and ignores a reply it cannot read. With "objectId": 5
        // the check above passes but the merge is skipped, so the user is still new and the
        // sign-up fails here.
        if (user.IsNew()) throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply holds no user");
        impl->SetCurrent(user, std::move(token));
        return user;
      });
}

Task<BackendObject> BackendClient::LogIn(std::string username, std::string password) {
  Json body = {{"username", std::move(username)}, {"password", std::move(password)}};
  return impl_->Request("POST", "/login", {}, body.dump(), "").ContinueWith([impl = impl_](Task<Json> done) {
    const Json& reply = done.Result();
    std::string token = TokenOf(reply);
    std::string why;
    std::optional<BackendObject> user = BackendObject::FromJson(BackendObject::kUserClass, reply, &why);
    if (!user) throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply holds no user: " + why);
    // The user is copied here and moved only in the return below; the other order would store a
    // moved-from object.
    impl->SetCurrent(*user, std::move(token));
    return std::move(*user);
  });
}

Task<void> BackendClient::LogOut() {
  // The token must be read before ClearCurrent empties it, as the request needs it. Clearing comes
  // before sending, so the user is logged out here at once, whatever the request brings.
  const std::string token = impl_->Token();
  impl_->ClearCurrent();
  if (token.empty()) return Task<void>::FromResult();
  return impl_->Request("POST", "/logout", {}, "{}", token).ContinueWith([](Task<Json> done) {
    // Result() is called only to raise a failure. Catching it lets the log-out task succeed in
    // either case.
    try {
      done.Result();
    } catch (const TaskException& e) {
      // An invalid session is logged out already; otherwise it expires on the server.
      if (e.code() != BackendErrorCode::INVALID_SESSION_TOKEN) {
        Log::Warning(std::string("Log-out: the server could not be told: ") + e.what());
      }
    }
  });
}

Task<std::optional<BackendSession>> BackendClient::CurrentSession() {
  const std::string token = impl_->Token();
  if (token.empty()) return Task<std::optional<BackendSession>>::FromResult(std::nullopt);
  return impl_->Request("GET", "/sessions/me", {}, "", token)
      .ContinueWith([](Task<Json> done) -> std::optional<BackendSession> {
        const Json& reply = done.Result();
        BackendSession session;
        auto id = reply.find("objectId");
        // Only the id is required. A time that is absent or unreadable stays empty and does not
        // fail the task.
        if (id == reply.end() || !id->is_string()) {
          throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply holds no session");
        }
        session.objectId = id->get<std::string>();
        auto created = reply.find("createdAt");
        if (created != reply.end() && created->is_string())
          session.createdAt = ParseBackendTime(created->get<std::string>());
        // Unlike createdAt, which is plain text, the expiry is read from an object of the form
        // {"iso": "2030-01-01T00:00:00.000Z"}.
        auto expires = reply.find("expiresAt");
        if (expires != reply.end() && expires->is_object() && expires->contains("iso") &&
            (*expires)["iso"].is_string()) {
          session.expiresAt = ParseBackendTime((*expires)["iso"].get<std::string>());
        }
        return session;
      });
}

Task<BackendObject> BackendClient::Save(BackendObject object) {
  if (!IsValidClassName(object.className())) {
    return Refuse<BackendObject>(BackendErrorCode::INVALID_CLASS_NAME, "Not a class name: " + object.className());
  }
  if (!object.IsNew() && !IsValidObjectId(object.objectId())) {
    return Refuse<BackendObject>(BackendErrorCode::OBJECT_NOT_FOUND, "Not an object id");
  }
  // An existing object without changes is returned as it is, with no request. A new one is sent
  // even without fields, because only the server can give it an id.
  if (!object.IsNew() && !object.HasChanges()) return Task<BackendObject>::FromResult(std::move(object));
  // One copy of the token serves both the request and the later comparison in UpdateCurrentUser,
  // so a log-in in between is noticed.
  const std::string token = impl_->Token();
  // Taken now because the merge gives the object its id, after which IsNew() no longer tells a
  // creation from an update. A creation posts to "/classes/Score", an update puts to
  // "/classes/Score/ab12".
  const bool create = object.IsNew();
  std::string path = ClassPath(object.className()) + (create ? "" : "/" + object.objectId());
  std::string body = object.ChangesToJson().dump();
  return impl_->Request(create ? "POST" : "PUT", path, {}, body, token)
      .ContinueWith([impl = impl_, object = std::move(object), token, create](Task<Json> done) mutable {
        const Json& reply = done.Result();
        // Only a creation must bring an id; for an update, MergeSaveReply fills in the one already
        // known.
        if (create && (!reply.contains("objectId") || !reply["objectId"].is_string())) {
          throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply holds no object id");
        }
        object.MergeSaveReply(reply);
        if (object.className() == BackendObject::kUserClass) impl->UpdateCurrentUser(object, token);
        return object;
      });
}

Task<std::vector<BackendObject>> BackendClient::Find(BackendQuery query) {
  if (!IsValidClassName(query.className())) {
    return Refuse<std::vector<BackendObject>>(BackendErrorCode::INVALID_CLASS_NAME,
                                              "Not a class name: " + query.className());
  }
  const std::string token = impl_->Token();
  const std::string className = query.className();
  // The continuation captures just the class name, since query is gone once Find has returned.
  return impl_->Request("GET", ClassPath(className), query.Parameters(), "", token)
      .ContinueWith([className](Task<Json> done) {
        const Json& reply = done.Result();
        std::string why;
        std::optional<std::vector<BackendObject>> objects = ParseQueryResults(className, reply, &why);
        if (!objects) throw TaskException(BackendErrorCode::INVALID_JSON, "The server's reply cannot be read: " + why);
        return std::move(*objects);
      });
}

Task<std::optional<BackendObject>> BackendClient::First(BackendQuery query) {
  // Replaces whatever limit the query had, on this method's own copy. No match then gives an empty
  // result rather than an error.
  query.Limit(1);
  return Find(std::move(query))
      .ContinueWith([](Task<std::vector<BackendObject>> found) -> std::optional<BackendObject> {
        const std::vector<BackendObject>& objects = found.Result();  // a failure passes on
        if (objects.empty()) return std::nullopt;
        return objects.front();
      });
}

}  // namespace qs
