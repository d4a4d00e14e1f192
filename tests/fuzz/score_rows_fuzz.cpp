// Fuzz target for the rows the online service makes of a table the server sent: any bytes as the
// body of a query's reply. Every record that reads gives one row, nickname + "\t" + dock name +
// "\n" + country with its score; the rows never outnumber the records, and the list given is
// emptied first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "online/leaderboards_service.h"
#include "platform/backend/backend_reply.h"
#include "platform/device/log.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "score_rows_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  qs::BackendReply reply = qs::ParseBackendReply(200, body);
  if (!reply.ok) return 0;
  std::string why;
  auto records = qs::ParseQueryResults("GameScore", reply.body, &why);
  if (!records) return 0;
  qs::ScoreList rows = {{"left from an earlier fetch", 1}};
  qs::LeaderboardsService::ReadScoreResults(*records, rows);
  if (rows.size() > records->size()) Fail("more rows than records");
  for (const qs::ScoreRow& row : rows) {
    if (row.first == "left from an earlier fetch") Fail("the list was not emptied");
    if (row.first.find('\t') == std::string::npos || row.first.find('\n') == std::string::npos) {
      Fail("a row without its tab and line feed");
    }
  }
  return 0;
}
