// Fuzz target for the reader of the server's replies: the first two bytes pick the HTTP status,
// the rest is the body. Every reply must become a success with an object or an error with a
// code and a message; the objects of a successful query reply are read field by field with
// every getter, and times that read must print and read back to the same time.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/backend/backend_reply.h"
#include "platform/device/log.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "backend_reply_fuzz: %s\n", what);
  std::abort();
}

void ReadEverything(const qs::BackendObject& object, int depth) {
  const nlohmann::json fields = object.ToJson();
  for (const auto& [key, value] : fields.items()) {
    std::string why;
    (void)value;
    object.GetString(key, &why);
    object.GetBool(key, &why);
    object.GetInt(key, &why);
    if (auto inner = object.GetObject(key, &why); inner && depth < 3) ReadEverything(*inner, depth + 1);
  }
  for (const auto& time : {object.createdAt(), object.updatedAt()}) {
    if (!time) continue;
    auto again = qs::ParseBackendTime(qs::FormatBackendTime(*time));
    if (!again) Fail("a time that reads does not print in the server's form");
    if (qs::FormatBackendTime(*again) != qs::FormatBackendTime(*time)) Fail("a time changes on a round trip");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const long status = 100 + (data[0] | (data[1] << 8)) % 500;
  const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);
  qs::BackendReply reply = qs::ParseBackendReply(status, body);
  if (reply.ok) {
    if (!reply.body.is_object()) Fail("a success without an object");
    if (status < 200 || status >= 300) Fail("a success with a failure status");
    std::string why;
    if (auto objects = qs::ParseQueryResults("GameScore", reply.body, &why)) {
      for (const auto& object : *objects) ReadEverything(object, 0);
    }
    if (auto object = qs::BackendObject::FromJson("_User", reply.body, &why)) ReadEverything(*object, 0);
  } else if (reply.error.code == 0 || reply.error.message.empty()) {
    Fail("an error without a code or a message");
  }
  qs::ParseBackendTime(body);
  return 0;
}
