/*
 * Sorts a server's answer into a body or an error, and turns a query's body into objects.
 * ParseBackendReply looks for a refusal first, then for a success, and gives whatever is left an
 * error chosen by status. ParseQueryResults takes a parsed body and yields the whole list or
 * nothing.
 */
#include "platform/backend/backend_reply.h"

#include "platform/backend/backend_error.h"
#include "platform/backend/json_text.h"

namespace qs {

BackendReply ParseBackendReply(long httpStatus, std::string_view body) {
  BackendReply reply;
  std::optional<nlohmann::json> doc = ParseJsonText(body);
  if (doc && doc->is_object()) {
    auto code = doc->find("code");
    auto error = doc->find("error");
    if (code != doc->end() && code->is_number_integer() && error != doc->end() && error->is_string()) {
      // Code 0 means success to every caller, and the game's own codes are negative: neither
      // may come from a server.
      const long long value = code->get<long long>();
      // 101 is kept; 0, -5 and 1000001 become INTERNAL_SERVER_ERROR. The upper bound also keeps
      // the narrowing to int lossless.
      const int kept =
          value <= 0 || value > 1000000 ? BackendErrorCode::INTERNAL_SERVER_ERROR : static_cast<int>(value);
      std::string message = error->get<std::string>();
      if (message.empty()) message = "The server refused (code " + std::to_string(value) + ")";
      reply.error = MakeBackendError(kept, std::move(message));
      return reply;
    }
    // Tested after the refusal, so a 200 carrying code and error is still an error.
    if (httpStatus >= 200 && httpStatus < 300) {
      reply.ok = true;
      reply.body = std::move(*doc);
      return reply;
    }
  }
  // A 502 with an HTML page ends here; a 200 with a cut-off body does too and gets INVALID_JSON.
  if (httpStatus >= 500) {
    reply.error = MakeBackendError(BackendErrorCode::INTERNAL_SERVER_ERROR,
                                   "The server failed (HTTP " + std::to_string(httpStatus) + ")");
  } else {
    reply.error = MakeBackendError(BackendErrorCode::INVALID_JSON,
                                   "The server's reply cannot be read (HTTP " + std::to_string(httpStatus) + ")");
  }
  return reply;
}

std::optional<std::vector<BackendObject>> ParseQueryResults(const std::string& className, const nlohmann::json& body,
                                                            std::string* why) {
  // On a value that is not an object find gives end(), so it may run before the is_object check.
  auto results = body.find("results");
  if (!body.is_object() || results == body.end() || !results->is_array()) {
    if (why) *why = "a query reply without results";
    return std::nullopt;
  }
  std::vector<BackendObject> objects;
  objects.reserve(results->size());
  for (const nlohmann::json& item : *results) {
    std::string inner;
    std::optional<BackendObject> object = BackendObject::FromJson(className, item, &inner);
    if (!object) {
      if (why) *why = "a query reply with " + inner;
      return std::nullopt;
    }
    objects.push_back(std::move(*object));
  }
  return objects;
}

}  // namespace qs
