// Fuzz target for the actuator-recording reader (--replay FILE, InputDeviceSystem.replayFile):
// any bytes as the text of a "P0Input_....json" file. Aborts when a refused file has no
// one-line reason, when an accepted one holds a sample the replay cannot use (an actuator or
// modifier that does not exist, a negative frame or frame time), or when it does not read back
// the same after it is written out.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "input/persisted_input.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "input_recording_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qs::InputMapper;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  std::optional<PersistedInput> read = PersistedInput::FromFileText(text, &why);
  if (!read) {
    if (why.empty()) Fail("a recording was refused without a reason");
    if (why.find('\n') != std::string::npos) Fail("the reason is not one line");
    return 0;
  }
  for (const InputLog& s : read->persistedInputList) {
    if (!IsActuator(static_cast<int>(s.actuator))) Fail("a sample of no actuator");
    const int m = static_cast<int>(s.inputKey.modifier);
    if (m < 0 || m > static_cast<int>(InputModifier::Hold)) Fail("a sample's key has no modifier");
    if (s.frame < 0 || !(s.deltaTime >= 0) || !std::isfinite(s.value)) Fail("a sample out of range");
    if (s.boundKey) Fail("a sample read from a file points at a live key");
  }
  const std::string written = read->ToFileText();
  std::optional<PersistedInput> again = PersistedInput::FromFileText(written, &why);
  if (!again) Fail("a recording written out does not read back");
  if (again->ToFileText() != written) Fail("a recording written out reads back different");
  return 0;
}
