// Fuzz target for the input-script reader (--input-script FILE): any bytes as the file's text.
// Aborts when a refused script has no one-line reason, or when a script that read breaks the
// timeline's promises: frames from 1, sorted, each step's fields within their ranges, and every
// step handed out once, in order and not before its frame, by TakeDue; a composition's caret
// within its text; each step, written as a shift recording writes it, reading back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/input_math.h"
#include "platform/input/input_script.h"
#include "platform/input/key_code.h"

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

void CheckStep(const qs::InputScriptStep& step) {
  using Kind = qs::InputScriptStep::Kind;
  if (step.frame < 1) Fail("a step before frame 1");
  switch (step.kind) {
    case Kind::Key:
      if (step.key == qs::KeyCode::None) Fail("a key step without a key");
      break;
    case Kind::Axis: break;
    case Kind::Touch:
      if (step.touchId < 0 || step.touchId > 1000) Fail("a touch id out of range");
      if (step.phase == qs::TouchPhase::Stationary) Fail("a stationary touch step");
      break;
    case Kind::Mouse:
      if (step.button < 0 || step.button >= qs::kMouseButtonCount) Fail("a mouse button out of range");
      break;
    case Kind::Pad:
      if (step.text.size() > qs::InputScript::kMaxPadNameBytes) Fail("a pad name over the limit");
      break;
    case Kind::Text: break;
    case Kind::Composition:
      if (step.cursor < 0 || static_cast<size_t>(step.cursor) > Characters(step.text)) {
        Fail("a composition caret outside its text");
      }
      break;
  }
  const nlohmann::ordered_json written = qs::InputScript::StepToJson(step);
  std::string error;
  std::optional<qs::InputScript> again = qs::InputScript::FromJson(nlohmann::ordered_json::array({written}), &error);
  if (!again || again->steps().size() != 1) Fail("a written step does not read back");
  if (qs::InputScript::StepToJson(again->steps()[0]) != written) Fail("a written step reads back different");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<qs::InputScript> script = qs::InputScript::Parse(text, &error);
  if (!script) {
    if (error.empty()) Fail("a script was refused without a reason");
    if (error.find('\n') != std::string::npos) Fail("the reason is not one line");
    return 0;
  }
  const std::vector<qs::InputScriptStep> steps = script->steps();
  for (size_t i = 0; i < steps.size(); ++i) {
    CheckStep(steps[i]);
    if (i > 0 && steps[i].frame < steps[i - 1].frame) Fail("the steps are not sorted by frame");
  }

  // Handing out frame by frame (with gaps, as frames skip steps' frames) gives every step once.
  size_t handedOut = 0;
  uint64_t frame = 0;
  while (!script->finished()) {
    const uint64_t next = script->steps()[handedOut].frame;
    frame = next > frame + 1 ? next - 1 : frame + 1;
    for (const qs::InputScriptStep& step : script->TakeDue(frame)) {
      if (handedOut >= steps.size() || step.frame != steps[handedOut].frame || step.kind != steps[handedOut].kind) {
        Fail("TakeDue handed out a step out of order");
      }
      if (step.frame > frame) Fail("TakeDue handed out a step before its frame");
      ++handedOut;
    }
  }
  if (handedOut != steps.size()) Fail("TakeDue did not hand out every step");
  if (!script->TakeDue(UINT64_MAX).empty()) Fail("TakeDue handed out a step twice");
  return 0;
}
