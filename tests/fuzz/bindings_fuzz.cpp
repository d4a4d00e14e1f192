// Fuzz target for the key-bindings reader: any bytes as the text of "bindings.json", read in
// memory and through PlayerBindings::LoadFile on a real file (judged against the shipped
// keyboard description). Aborts when a refused file has no reason, when accepted bindings give
// a key two uses or do not read back the same once written, or when LoadFile neither left a
// good file alone nor moved a bad one aside whole (the defaults then apply).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/input_so.h"
#include "input/player_bindings.h"
#include "platform/content/resources.h"
#include "platform/device/device.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace qs::InputMapper;

// Made on first use, removed at exit.
const fs::path& WorkDir() {
  static const qs::test::TempFolder dir("qs_bindings_fuzz_");
  return dir.path();
}

// The fuzzer's one runtime, for the whole process: the shipped keyboard description and the
// data folder are its. Never destroyed, so nothing of it runs in the exit handlers.
void StartRuntime() {
  static qs::Runtime* rt = new qs::Runtime();
  (void)rt;
}

const InputSO* Keyboard() {
  static const InputSO* keyboard = qs::Resources::Load<InputSO>("Input/Keyboard");
  return keyboard;
}

void Fail(const char* what) {
  std::fprintf(stderr, "bindings_fuzz: %s\n", what);
  std::abort();
}

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CheckInMemory(const std::string& text) {
  std::string why;
  std::optional<InputBindings> b = InputBindings::FromText(text, Keyboard(), &why);
  if (!b) {
    if (why.empty()) Fail("bindings were refused without a reason");
    return;
  }
  if (!b->FindConflict(Keyboard()).empty()) Fail("accepted bindings give a key two uses");
  const std::string written = b->ToText();
  std::optional<InputBindings> again = InputBindings::FromText(written, Keyboard(), &why);
  if (!again) Fail("bindings written out do not read back");
  if (again->ToText() != written) Fail("bindings written out read back different");
}

void CheckThroughTheFile(const std::string& text) {
  const fs::path file = WorkDir() / PlayerBindings::FILE_NAME;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  std::string why;
  const bool good = text.size() <= (1u << 20) && InputBindings::FromText(text, Keyboard(), &why).has_value();
  const InputBindings loaded = PlayerBindings::LoadFile(Keyboard());
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(WorkDir())) {
    if (entry.path() != file) kept.push_back(entry.path());
  }
  if (good) {
    if (!kept.empty() || ReadWhole(file) != text) Fail("bindings that read were touched");
  } else {
    if (fs::exists(file)) Fail("bindings that did not read were left in place");
    if (kept.size() != 1 || ReadWhole(kept[0]) != text) Fail("bad bindings were not kept whole");
    if (loaded.ToText() != InputBindings::Defaults().ToText()) Fail("bad bindings did not give the defaults");
  }
  for (const fs::path& extra : kept) fs::remove(extra);
  fs::remove(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartRuntime();
  qs::Device::SetPersistentDataPath(WorkDir().string());
  // Every bad input logs an error; printing them would drown the fuzzer's own output.
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  if (!Keyboard()) Fail("the shipped keyboard description does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckInMemory(text);
  CheckThroughTheFile(text);
  return 0;
}
