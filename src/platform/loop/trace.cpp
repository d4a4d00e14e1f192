#include "platform/loop/trace.h"

#include <cmath>
#include <map>
#include <optional>

#include "platform/device/files.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {
struct TraceState {
  std::optional<OutputFile> file;
};
TraceState& TheTrace() {
  static TraceState trace;
  return trace;
}
std::map<int, RunSummary::Provider>& Providers() {
  static std::map<int, RunSummary::Provider> p;
  return p;
}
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

bool Trace::enabled() { return TheTrace().file.has_value(); }

double Trace::RoundedTime(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

void Trace::Write(const nlohmann::ordered_json& record) {
  TraceState& t = TheTrace();
  if (!t.file) return;
  nlohmann::ordered_json line;
  if (Runtime::HasCurrent()) {
    line["frame"] = Runtime::Current().clock().frameCount;
    line["t"] = RoundedTime(Runtime::Current().clock().time);
  }
  for (auto& [k, v] : record.items()) line[k] = v;
  // Line by line, each write checked: a full disk fails the trace (and the run) at once.
  t.file->Write(line.dump() + "\n");
}

int RunSummary::AddProvider(Provider p) {
  static int next = 1;
  int id = next++;
  Providers()[id] = std::move(p);
  return id;
}

void RunSummary::RemoveProvider(int id) { Providers().erase(id); }

void RunSummary::Fill(nlohmann::ordered_json& out) {
  for (auto& [id, p] : Providers()) p(out);
}

}  // namespace qs
