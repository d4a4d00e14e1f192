// Fuzz target for the version reader: any bytes as version.json. Aborts when the
// helper's answer differs from the parser's (or from "0"/"0" for a text that does not read),
// or when a version that read does not survive writing and reading again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "data/game_version_helper.h"
#include "platform/content/json_fields.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Made on first use, removed at exit.
const fs::path& WorkDir() {
  static const qs::test::TempFolder dir("qs_version_fuzz_");
  return dir.path();
}

void Fail(const char* what) {
  std::fprintf(stderr, "version_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<qs::GameVersion> parsed = qs::GameVersionHelper::Parse(text);
  if (parsed) {
    const std::optional<qs::GameVersion> again = qs::GameVersionHelper::Parse(qs::JsonFields::ToJson(*parsed));
    if (!again || !(*again == *parsed)) Fail("a version does not survive a round trip");
  }

  std::ofstream(WorkDir() / qs::GameVersionHelper::fileName, std::ios::binary | std::ios::trunc) << text;
  // A fresh runtime per input reads the file afresh.
  qs::Runtime rt;
  qs::GameVersionHelper::SetFolderForTests(WorkDir().string());
  const qs::GameVersion& loaded = qs::GameVersionHelper::instance().loadedData;
  if (!(loaded == parsed.value_or(qs::GameVersion("0", "0")))) {
    Fail("the helper disagrees with the parser");
  }
  return 0;
}
