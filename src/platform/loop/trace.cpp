#include "platform/loop/trace.h"

#include <cmath>
#include <map>
#include <optional>

#include "platform/device/files.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {
// The runtime's trace file and summary providers.
struct TraceState {
  std::optional<OutputFile> file;
};
TraceState& TheTrace() { return Runtime::Current().Service<TraceState>(); }
struct SummaryProviders {
  std::map<int, RunSummary::Provider> providers;
  int next = 1;
};
SummaryProviders& Providers() { return Runtime::Current().Service<SummaryProviders>(); }
}  // namespace

bool Trace::Open(const std::string& path) {
  TraceState& t = TheTrace();
  t.file = OutputFile::Create(path, FileAccess::Shared);
  // In place from the start, so the trace can be followed while the run goes on and a run
  // that is killed still leaves what it traced.
  if (t.file && !t.file->PlaceNow()) t.file.reset();
  return t.file.has_value();
}

bool Trace::Close() {
  TraceState& t = TheTrace();
  if (!t.file) return true;
  const bool ok = t.file->Commit();
  t.file.reset();
  return ok;
}

bool Trace::enabled() {
  Runtime* rt = Runtime::CurrentOrNull();
  TraceState* t = rt ? rt->FindService<TraceState>() : nullptr;
  return t && t->file.has_value();
}

double Trace::RoundedTime(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

void Trace::Write(const nlohmann::ordered_json& record) {
  if (!enabled()) return;
  TraceState& t = TheTrace();
  nlohmann::ordered_json line;
  line["frame"] = Runtime::Current().clock().frameCount;
  line["t"] = RoundedTime(Runtime::Current().clock().time);
  for (auto& [k, v] : record.items()) line[k] = v;
  // Line by line, each write checked: a full disk fails the trace (and the run) at once.
  t.file->Write(line.dump() + "\n");
}

int RunSummary::AddProvider(Provider p) {
  SummaryProviders& s = Providers();
  int id = s.next++;
  s.providers[id] = std::move(p);
  return id;
}

void RunSummary::RemoveProvider(int id) { Providers().providers.erase(id); }

void RunSummary::Fill(nlohmann::ordered_json& out) {
  for (auto& [id, p] : Providers().providers) p(out);
}

}  // namespace qs
