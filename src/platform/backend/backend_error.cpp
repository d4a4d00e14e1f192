/*
 * Maps error codes to readable names and builds the TaskError that a failed backend task carries.
 */
#include "platform/backend/backend_error.h"

#include <utility>

namespace qs {

// The views refer to string literals, so they stay valid for the whole run. A code that the switch
// does not list, for example 999, gives "OtherCause".
std::string_view BackendErrorName(int code) {
  switch (code) {
    case BackendErrorCode::INTERNAL_SERVER_ERROR: return "InternalServerError";
    case BackendErrorCode::CONNECTION_FAILED: return "ConnectionFailed";
    case BackendErrorCode::OBJECT_NOT_FOUND: return "ObjectNotFound";
    case BackendErrorCode::INVALID_CLASS_NAME: return "InvalidClassName";
    case BackendErrorCode::INVALID_JSON: return "InvalidJSON";
    case BackendErrorCode::OPERATION_FORBIDDEN: return "OperationForbidden";
    case BackendErrorCode::TIMEOUT: return "Timeout";
    case BackendErrorCode::DUPLICATE_VALUE: return "DuplicateValue";
    case BackendErrorCode::SCRIPT_FAILED: return "ScriptFailed";
    case BackendErrorCode::VALIDATION_FAILED: return "ValidationFailed";
    case BackendErrorCode::USERNAME_TAKEN: return "UsernameTaken";
    case BackendErrorCode::INVALID_SESSION_TOKEN: return "InvalidSessionToken";
    default: return "OtherCause";
  }
}

// The code is kept as given, whether or not BackendErrorName knows it.
TaskError MakeBackendError(int code, std::string message) { return TaskError{code, std::move(message)}; }

}  // namespace qs
