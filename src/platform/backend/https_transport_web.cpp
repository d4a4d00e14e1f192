// The online client's exchanges in the browser: the page's fetch (emscripten_fetch), which
// speaks HTTPS with the browser's own certificate checks and completes on the page's event
// loop, so nothing waits. There is no blocking form in a page's main thread: PerformHttps
// answers with a failure.
#include "platform/backend/https_transport.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/backend/backend_error.h"
#include "platform/tasks/task_completion_source.h"

namespace qs {
namespace {

bool IsHttps(const std::string& url) { return url.rfind("https://", 0) == 0; }

// What one fetch keeps alive until it completes: the request's texts (fetch reads them while
// it runs) and the task to complete.
struct Exchange {
  TaskCompletionSource<HttpsReply> done;
  std::string method;
  std::string body;
  std::vector<std::string> headerTexts;  // names and values, in pairs
  std::vector<const char*> headers;      // pointers into headerTexts, null-terminated
  size_t maxReplyBytes = 0;
};

void Complete(emscripten_fetch_t* fetch, bool transferred) {
  std::unique_ptr<Exchange> exchange(static_cast<Exchange*>(fetch->userData));
  HttpsReply reply;
  reply.status = fetch->status;
  if (!transferred && fetch->status == 0) {
    // No reply at all: the network, the server, the browser's certificate check or its
    // cross-origin rules refused the exchange (the page is not told which).
    reply.failure =
        MakeBackendError(BackendErrorCode::CONNECTION_FAILED,
                         std::string("Cannot reach the server: ") +
                             (fetch->statusText[0] ? fetch->statusText : "the browser refused the request"));
  } else if (fetch->numBytes > exchange->maxReplyBytes) {
    reply.failure = MakeBackendError(BackendErrorCode::INVALID_JSON, "The server's reply is too large");
  } else if (fetch->data != nullptr) {
    reply.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  }
  emscripten_fetch_close(fetch);
  exchange->done.SetResult(std::move(reply));
}

void OnSuccess(emscripten_fetch_t* fetch) { Complete(fetch, true); }
// An HTTP error status comes here too, with its body: the backend's errors are JSON replies.
void OnError(emscripten_fetch_t* fetch) { Complete(fetch, fetch->status != 0); }

}  // namespace

HttpsReply PerformHttps(const HttpsRequest& /*request*/, const std::string& /*caFile*/, const HttpsLimits& /*limits*/) {
  HttpsReply reply;
  reply.failure = MakeBackendError(BackendErrorCode::CONNECTION_FAILED,
                                   "A page cannot wait for the server: only PerformHttpsAsync is available");
  return reply;
}

Task<HttpsReply> PerformHttpsAsync(HttpsRequest request, std::string /*caFile*/, HttpsLimits limits) {
  auto exchange = std::make_unique<Exchange>();
  Task<HttpsReply> task = exchange->done.GetTask();
  if (!IsHttps(request.url)) {
    HttpsReply reply;
    reply.failure = MakeBackendError(BackendErrorCode::CONNECTION_FAILED, "Only https addresses are spoken to");
    exchange->done.SetResult(std::move(reply));
    return task;
  }
  exchange->method = std::move(request.method);
  exchange->body = std::move(request.body);
  exchange->maxReplyBytes = limits.maxReplyBytes;
  for (const std::string& header : request.headers) {
    const size_t colon = header.find(':');
    if (colon == std::string::npos) continue;
    exchange->headerTexts.push_back(header.substr(0, colon));
    const size_t value = header.find_first_not_of(' ', colon + 1);
    exchange->headerTexts.push_back(value == std::string::npos ? std::string() : header.substr(value));
  }
  for (const std::string& text : exchange->headerTexts) exchange->headers.push_back(text.c_str());
  exchange->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, exchange->method.c_str(), sizeof attr.requestMethod - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  attr.timeoutMSecs = static_cast<unsigned long>(limits.totalTimeoutMs);
  attr.requestHeaders = exchange->headers.data();
  if (!exchange->body.empty()) {
    attr.requestData = exchange->body.data();
    attr.requestDataSize = exchange->body.size();
  }
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.userData = exchange.get();
  Exchange* held = exchange.release();  // Complete takes it back
  if (!emscripten_fetch(&attr, request.url.c_str())) {
    std::unique_ptr<Exchange> back(held);
    HttpsReply reply;
    reply.failure = MakeBackendError(BackendErrorCode::CONNECTION_FAILED, "Cannot reach the server: fetch refused");
    back->done.SetResult(std::move(reply));
  }
  return task;
}

}  // namespace qs
