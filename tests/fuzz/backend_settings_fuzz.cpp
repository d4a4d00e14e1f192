// Fuzz target for the readers of online.json and of the kept session file: any bytes as either
// file (and as the server URL whose host the reachability check reads). Aborts when a text that reads gives settings the client must never use (not https, a
// control character that would end up in a header), or when a session that reads does not
// survive writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/backend_settings.h"
#include "platform/backend/session_store.h"
#include "platform/device/log.h"
#include "platform/device/network.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "backend_settings_fuzz: %s\n", what);
  std::abort();
}

bool Clean(const std::string& text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto settings = qs::BackendSettings::Parse(text, "online.json", "/data", &error);
  if (settings) {
    if (settings->serverURL.rfind("https://", 0) != 0) Fail("settings without https");
    if (!Clean(settings->applicationId) || !Clean(settings->clientKey) || !Clean(settings->serverURL)) {
      Fail("a control character reached a header");
    }
    if (settings->applicationId.empty() || settings->clientKey.empty()) Fail("empty ids");
    if (!settings->caFile.empty() && settings->caFile.front() != '/') Fail("a relative caFile");
  } else if (error.find("online.json") == std::string::npos) {
    Fail("an error that does not name the file");
  }

  // The server URL's host decides whether loopback counts as reachable: any text is a URL here.
  (void)qs::Network::CanReach(settings ? settings->serverURL : text);

  auto session = qs::SessionStore::Parse(text, "backend_session.json", &error);
  if (session) {
    auto again = qs::SessionStore::Parse(qs::SessionStore::ToText(*session), "again", &error);
    if (!again || again->sessionToken != session->sessionToken || again->user != session->user) {
      Fail("a session does not survive a round trip");
    }
  }
  return 0;
}
