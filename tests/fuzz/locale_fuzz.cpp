// Fuzz target for the localisation tables: any bytes as assets/locales/en-US.json, loaded the
// way the game loads it. Aborts when a text of the table is not what Text(key) gives, when a key
// the table lacks does not come back as itself, or when the upper-case form changes the text's
// length in bytes or is not already upper case.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/content/localization.h"
#include "platform/content/paths.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Made on first use, removed at exit.
const fs::path& WorkDir() {
  static const qs::test::TempFolder dir("qs_locale_fuzz_");
  return dir.path();
}

void Fail(const char* what) {
  std::fprintf(stderr, "locale_fuzz: %s\n", what);
  std::abort();
}

void CheckUpper(const std::string& text) {
  const std::string upper = qs::Localization::ToUpper(text);
  if (upper.size() != text.size()) Fail("upper case changed the length in bytes");
  if (qs::Localization::ToUpper(upper) != upper) Fail("upper case of upper case differs");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fs::create_directories(WorkDir() / "locales");
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(WorkDir() / "locales" / "en-US.json", std::ios::binary | std::ios::trunc) << text;
  // A fresh runtime per input reads the table afresh.
  qs::Runtime rt;
  qs::Paths::SetAssetsDir(WorkDir().string());
  if (!qs::Localization::SetLocale("en-US")) Fail("en-US is not a locale");

  if (!qs::Localization::Text("").empty()) Fail("the empty key has a text");
  const std::string missing = "\x01 no such key \x02";
  // The table as a plain JSON reader sees it: the texts Text must give.
  const nlohmann::ordered_json table = nlohmann::ordered_json::parse(text, nullptr, false);
  bool hasMissing = false;
  if (!table.is_discarded() && table.is_object()) {
    for (const auto& item : table.items()) {
      if (item.key() == missing) hasMissing = true;
      if (item.key().empty() || !item.value().is_string()) continue;
      const std::string value = item.value().get<std::string>();
      if (qs::Localization::Text(item.key()) != value) Fail("a text of the table is not what Text gives");
      if (qs::Localization::UpperText(item.key()) != qs::Localization::ToUpper(value)) {
        Fail("UpperText is not the upper case of the text");
      }
      CheckUpper(value);
    }
  }
  if (!hasMissing && qs::Localization::Text(missing) != missing) Fail("a missing key does not come back as itself");
  CheckUpper(text);
  return 0;
}
