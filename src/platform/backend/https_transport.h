// One HTTPS exchange over libcurl, run on the calling (worker) thread. Certificates are always
// checked, against the given authority file or the system's, and a chain must reach a trusted
// root (no partial chains); only https is spoken and redirects are not followed. Each thread
// keeps one connection handle, so a worker's requests reuse the connection.
//
// Nothing here logs: requests carry the session token and passwords.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tasks/task.h"
#include "platform/tasks/task_error.h"

namespace qs {

struct HttpsRequest {
  std::string method;                // "GET", "POST", "PUT", "DELETE"
  std::string url;                   // https://...
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent when not empty
};

struct HttpsLimits {
  int connectTimeoutMs = 5000;
  int totalTimeoutMs = 15000;
  size_t maxReplyBytes = 4 * 1024 * 1024;
};

struct HttpsReply {
  long status = 0;  // the HTTP status when a reply came
  std::string body;
  TaskError failure;  // code 0 when a reply came; else why none did (backend codes)
};

HttpsReply PerformHttps(const HttpsRequest& request, const std::string& caFile, const HttpsLimits& limits);
// The same exchange without blocking the caller: natively PerformHttps on a worker thread; in
// the browser the page's fetch, with the browser's own certificate checks (caFile is not
// used there). The task always succeeds; the reply carries the failure.
Task<HttpsReply> PerformHttpsAsync(HttpsRequest request, std::string caFile, HttpsLimits limits);

// Percent-encodes a URL parameter or path piece.
std::string UrlEscape(std::string_view text);

}  // namespace qs
