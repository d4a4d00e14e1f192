#include "platform/loop/trace.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/device/log.h"
#include "platform/loop/runtime.h"

namespace qs {
namespace {
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
std::unique_ptr<std::FILE, FileCloser>& TraceFile() {
  static std::unique_ptr<std::FILE, FileCloser> f;
  return f;
}
std::map<int, RunSummary::Provider>& Providers() {
  static std::map<int, RunSummary::Provider> p;
  return p;
}
}  // namespace

bool Trace::Open(const std::string& path) {
  TraceFile().reset(std::fopen(path.c_str(), "w"));
  if (!TraceFile()) {
    Log::Error("Cannot write the trace file " + path);
    return false;
  }
  return true;
}

void Trace::Close() { TraceFile().reset(); }

bool Trace::enabled() { return static_cast<bool>(TraceFile()); }

double Trace::RoundedTime(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

void Trace::Write(const nlohmann::ordered_json& record) {
  if (!TraceFile()) return;
  nlohmann::ordered_json line;
  if (Runtime::HasCurrent()) {
    line["frame"] = Runtime::Current().clock().frameCount;
    line["t"] = RoundedTime(Runtime::Current().clock().time);
  }
  for (auto& [k, v] : record.items()) line[k] = v;
  std::string text = line.dump() + "\n";
  std::fwrite(text.data(), 1, text.size(), TraceFile().get());
  std::fflush(TraceFile().get());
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
