#include "platform/backend/https_transport.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <mutex>

#include "platform/backend/backend_error.h"
#include "platform/tasks/tasks.h"

namespace qs {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    // OpenSSL would clean up in an exit handler, before the worker threads (which hold
    // connections and per-thread state) are joined; what they free afterwards would then leak.
    // Without the handler, threads release their state when they end and the rest lasts until
    // the process is gone.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

// One easy handle per thread: curl keeps its connections and TLS sessions between requests.
struct ThreadHandle {
  CURL* curl = nullptr;
  ~ThreadHandle() {
    if (curl) curl_easy_cleanup(curl);
  }
};

CURL* HandleForThisThread() {
  thread_local ThreadHandle handle;
  if (!handle.curl) {
    GlobalInit();
    handle.curl = curl_easy_init();
  } else {
    curl_easy_reset(handle.curl);
  }
  return handle.curl;
}

struct Sink {
  std::string* body;
  size_t max;
  bool tooLarge = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  if (sink->body->size() + n > sink->max) {
    sink->tooLarge = true;
    return 0;  // aborts the transfer
  }
  sink->body->append(data, n);
  return n;
}

TaskError TransportError(CURLcode code, const char* detail, const HttpsLimits& limits, bool tooLarge) {
  const std::string why = detail && *detail ? detail : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return MakeBackendError(BackendErrorCode::TIMEOUT,
                              "The server did not answer within " + std::to_string(limits.totalTimeoutMs) + " ms");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
      return MakeBackendError(BackendErrorCode::CONNECTION_FAILED,
                              "No trusted secure connection to the server: " + why);
    case CURLE_WRITE_ERROR:
      if (tooLarge) {
        return MakeBackendError(BackendErrorCode::INVALID_JSON,
                                "The server's reply is larger than " + std::to_string(limits.maxReplyBytes) + " bytes");
      }
      break;
    default: break;
  }
  return MakeBackendError(BackendErrorCode::CONNECTION_FAILED, "Cannot reach the server: " + why);
}

}  // namespace

HttpsReply PerformHttps(const HttpsRequest& request, const std::string& caFile, const HttpsLimits& limits) {
  HttpsReply reply;
  CURL* curl = HandleForThisThread();
  if (!curl) {
    reply.failure =
        MakeBackendError(BackendErrorCode::CONNECTION_FAILED, "Cannot reach the server: no connection handle");
    return reply;
  }
  char detail[CURL_ERROR_SIZE] = {0};
  Sink sink{&reply.body, limits.maxReplyBytes};

  curl_slist* headers = nullptr;
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // No "Expect: 100-continue" round trip before bodies.
  headers = curl_slist_append(headers, "Expect:");

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // A certificate in the trust file that is not an authority must not vouch for itself.
  curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NO_PARTIALCHAIN));
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeoutMs));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);

  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  } else {
    reply.failure = TransportError(code, detail, limits, sink.tooLarge);
    reply.body.clear();
  }
  // The handle lives on; nothing of this request may stay pointed at.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_slist_free_all(headers);
  return reply;
}

Task<HttpsReply> PerformHttpsAsync(HttpsRequest request, std::string caFile, HttpsLimits limits) {
  return Tasks::Run([request = std::move(request), caFile = std::move(caFile), limits] {
    return PerformHttps(request, caFile, limits);
  });
}

}  // namespace qs
