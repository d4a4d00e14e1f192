// Fuzz target for the shift-recording reader (--verify FILE): any bytes as the file's text,
// read as they are and, when they are a JSON object, once more with a digest that fits them,
// so the reader's checks past the digest are reached too. Aborts when a refused file has no
// one-line reason, or when an accepted one breaks what --verify relies on: at most an hour of
// game time, one frame time per frame each from 0 to 1 s, input only within its frames, and
// reading back the same after it is written out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "input/shift_recording.h"

namespace {

using qs::InputMapper::ShiftRecording;

void Fail(const char* what) {
  std::fprintf(stderr, "shift_recording_fuzz: %s\n", what);
  std::abort();
}

void Check(std::string_view text) {
  std::string why;
  std::optional<ShiftRecording> r = ShiftRecording::Parse(text, &why);
  if (!r) {
    if (why.empty()) Fail("a file was refused without a reason");
    if (why.find('\n') != std::string::npos) Fail("the reason is not one line");
    return;
  }
  if (!(r->gameTime >= 0 && r->gameTime <= ShiftRecording::kMaxGameSeconds)) Fail("game time out of range");
  for (double dt : r->frameTimes) {
    if (!(dt >= 0 && dt <= ShiftRecording::kMaxFrameSeconds)) Fail("a frame time out of range");
  }
  for (const qs::InputScriptStep& s : r->timeline) {
    if (s.frame < 1 || s.frame > r->frames()) Fail("input outside the recording's frames");
  }
  const std::string written = r->ToFileText();
  std::optional<ShiftRecording> again = ShiftRecording::Parse(written, &why);
  if (!again) Fail("a recording written out does not read back");
  if (again->ToFileText() != written) Fail("a recording written out reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Check(text);
  try {
    qs::OrderedJson doc = qs::OrderedJson::parse(text.begin(), text.end());
    if (!doc.is_object()) return 0;
    doc.erase("digest");
    doc["digest"] = ShiftRecording::DigestOf(doc);
    Check(qs::JsonFields::Dump(doc));
  } catch (const qs::OrderedJson::exception&) {
    // Not JSON: the first read has refused it already.
  }
  return 0;
}
