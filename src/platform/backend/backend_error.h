// Errors of backend operations. A failed backend task carries a TaskError whose code is the
// server's own (209 for an invalid session token, 202 for a taken user name...) or one of
// the codes below for what went wrong on the way (no connection, a time-out, a reply that
// cannot be read), so callers handle both in one place.
#pragma once

#include <string>
#include <string_view>

#include "platform/tasks/task_error.h"

namespace qs {

struct BackendErrorCode {
  static constexpr int INTERNAL_SERVER_ERROR = 1;  // the server failed (a 5xx without a reason)
  static constexpr int CONNECTION_FAILED = 100;    // no connection, or a certificate not trusted
  static constexpr int OBJECT_NOT_FOUND = 101;     // also: no right to change it
  static constexpr int INVALID_CLASS_NAME = 103;
  static constexpr int INVALID_JSON = 107;  // a reply (or a request) that is not valid
  static constexpr int OPERATION_FORBIDDEN = 119;
  static constexpr int TIMEOUT = 124;  // no complete reply within the time-out
  static constexpr int DUPLICATE_VALUE = 137;
  static constexpr int SCRIPT_FAILED = 141;
  static constexpr int VALIDATION_FAILED = 142;  // refused by the server's cloud code
  static constexpr int USERNAME_TAKEN = 202;
  static constexpr int INVALID_SESSION_TOKEN = 209;
};

// The message of a sign-up for a user name that exists.
inline constexpr std::string_view kAccountExistsMessage = "Account already exists for this username.";

// The name of a code as players and logs see it: 209 -> "InvalidSessionToken"; codes without
// a name give "OtherCause".
std::string_view BackendErrorName(int code);

TaskError MakeBackendError(int code, std::string message);

}  // namespace qs
