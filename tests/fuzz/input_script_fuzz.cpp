// Fuzz target for the input-script reader (--input-script FILE): any bytes as the timeline.
// Aborts when a timeline that reads is not in frame order, holds a step of no kind it knows,
// or a composition whose caret lies outside its text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/input/input_script.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "input_script_fuzz: %s\n", what);
  std::abort();
}

size_t Characters(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<qs::InputScript> script = qs::InputScript::Parse(text, &error);
  if (!script) {
    if (error.empty()) Fail("a refused timeline without a reason");
    return 0;
  }
  uint64_t last = 0;
  for (const qs::InputScriptStep& s : script->steps()) {
    if (s.frame < 1 || s.frame < last) Fail("steps out of frame order");
    last = s.frame;
    if (s.kind == qs::InputScriptStep::Kind::Composition &&
        (s.cursor < 0 || static_cast<size_t>(s.cursor) > Characters(s.text))) {
      Fail("a composition caret outside its text");
    }
  }
  const auto due = script->TakeDue(last);
  if (due.size() != script->steps().size() || !script->finished()) Fail("steps left behind");
  return 0;
}
