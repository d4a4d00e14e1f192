// Fuzz target for the profile reader: any bytes as the text of profile.data, read both in
// memory and through PlayerProfileSO::Load on a real file. Aborts when a profile that read
// does not survive a save and a second read unchanged, when a failed read changed fields,
// or when Load neither kept the file nor moved it aside whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/player_profile_so.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Made on first use, removed at exit.
const fs::path& WorkDir() {
  static const qs::test::TempFolder dir("qs_profile_fuzz_");
  return dir.path();
}

void Fail(const char* what) {
  std::fprintf(stderr, "profile_fuzz: %s\n", what);
  std::abort();
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CheckInMemory(const std::string& text) {
  qs::PlayerProfileSO p;
  const std::string before = p.ToFileText();
  if (!p.FromFileText(text)) {
    if (p.ToFileText() != before) Fail("a failed read changed the profile");
    return;
  }
  const std::string line = p.ToFileText();
  if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
    Fail("the saved text is not one line");
  }
  qs::PlayerProfileSO again;
  if (!again.FromFileText(line)) Fail("a saved profile does not read back");
  if (again.ToFileText() != line) Fail("a saved profile reads back different");
}

void CheckThroughTheFile(const std::string& text) {
  const fs::path dir = WorkDir();
  const fs::path file = dir / qs::PlayerProfileSO::FILE_NAME;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  qs::PlayerProfileSO p;
  p.Load();
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path() != file) kept.push_back(entry.path());
  }
  if (p.isLoaded()) {
    if (!kept.empty() || ReadWhole(file) != text) Fail("a profile that read was touched");
  } else {
    if (fs::exists(file)) Fail("a profile that did not read was left in place");
    if (kept.size() != 1 || ReadWhole(kept[0]) != text) Fail("a bad profile was not kept whole");
  }
  for (const fs::path& extra : kept) fs::remove(extra);
  fs::remove(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every bad input logs an error; printing them would drown the fuzzer's own output.
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  qs::Runtime rt;
  qs::Device::SetPersistentDataPath(WorkDir().string());
  CheckInMemory(text);
  CheckThroughTheFile(text);
  return 0;
}
