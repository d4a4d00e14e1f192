// Reading the server's replies: a JSON object on success, {"code": n, "error": "..."} on a
// refusal, and anything else (a proxy's error page, a cut-off body) turned into an error with
// a code, so no reply can crash the game or pass for a success.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/backend_object.h"
#include "platform/tasks/task_error.h"

namespace qs {

struct BackendReply {
  bool ok = false;
  nlohmann::json body;  // the reply's object when ok
  TaskError error;      // why not, when !ok
};

// A reply with this HTTP status and body. Success: a 2xx status with a JSON object. A body with
// a numeric "code" and a text "error" is the server's refusal (whatever the status). Other 5xx
// replies: INTERNAL_SERVER_ERROR; other bodies: INVALID_JSON.
BackendReply ParseBackendReply(long httpStatus, std::string_view body);

// The objects of a query's reply ({"results": [...]}) of class className; nullopt and *why when
// the reply is not of that shape or one of its objects is not an object with an id.
std::optional<std::vector<BackendObject>> ParseQueryResults(const std::string& className, const nlohmann::json& body,
                                                            std::string* why);

}  // namespace qs
