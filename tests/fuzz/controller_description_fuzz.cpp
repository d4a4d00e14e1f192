// Fuzz target for the controller-description reader (assets/data/Input/*.json): any bytes as
// the text of a description, read the way the asset store reads a file. Aborts when a refused
// description has no reason, when an accepted one names a key, axis or button that does not
// exist (its Check must pass), or when it does not read back the same after it is written out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/input_so.h"
#include "platform/content/json_fields.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "controller_description_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using qs::InputMapper::InputSO;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  void* made = qs::json_detail::ParseNew<InputSO>(text, error);
  if (made == nullptr) {
    if (error.empty()) Fail("a description was refused without a reason");
    return 0;
  }
  InputSO* d = static_cast<InputSO*>(made);
  if (!d->Check().empty()) Fail("an accepted description does not pass its own check");
  const std::string saved = qs::JsonFields::ToJson(*d);
  InputSO again;
  if (!qs::JsonFields::FromJson(saved, again)) Fail("a description written out does not read back");
  if (qs::JsonFields::ToJson(again) != saved) Fail("a description written out reads back different");
  qs::json_detail::Destroy<InputSO>(made);
  return 0;
}
