// Fuzz target for the data-asset readers: any bytes as the text of a status, score, timetable,
// weather or effect-preset file (assets/data/...), read as each of the five the way the asset
// store reads a file. The names inside (sprites, clips, templates, other assets) resolve against
// the real assets folder. Aborts when a refused file has no reason, when a failed read changed
// the object it read into, or when a read asset cannot be written out and read again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/game_score_so.h"
#include "data/game_status_so.h"
#include "data/timetable_so.h"
#include "data/weather_so.h"
#include "effects/fxso.h"
#include "platform/content/json_fields.h"
#include "platform/device/log.h"
#include "platform/loop/runtime.h"
#include "platform/render/sprite.h"

namespace {

void Fail(const char* type, const char* what) {
  std::fprintf(stderr, "data_assets_fuzz: %s: %s\n", type, what);
  std::abort();
}

template <class T>
void Check(std::string_view text, const char* type) {
  // What the asset store does with a file's text.
  std::string error;
  void* made = qs::json_detail::ParseNew<T>(text, error);
  if (made == nullptr) {
    if (error.empty()) Fail(type, "a file was refused without a reason");
  } else {
    T* asset = static_cast<T*>(made);
    const std::string saved = qs::JsonFields::ToJson(*asset);
    T again{};
    const qs::JsonReadResult reread = qs::JsonFields::FromJson(saved, again);
    // A number too large for a float field (1e300) is kept as infinity and written as null,
    // which reads back as a type mismatch; anything else must read back.
    if (!reread && reread.error.find("expected a number, got null") == std::string::npos) {
      Fail(type, "a read asset does not read back");
    }
    qs::json_detail::Destroy<T>(made);
  }

  // Reading into an existing object: all or nothing.
  T target{};
  const std::string before = qs::JsonFields::ToJson(target);
  if (!qs::JsonFields::FromJson(text, target) && qs::JsonFields::ToJson(target) != before) {
    Fail(type, "a failed read changed the object");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every bad input logs an error; printing them would drown the fuzzer's own output.
  qs::Log::SetPrintLevel(static_cast<qs::LogLevel>(3));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A fresh runtime per input: the assets, pictures and clips the names inside load go with it.
  qs::Runtime rt;
  // Sky pictures named by a timetable rasterise at a few pixels, not at full size.
  qs::Sprites::SetPixelsPerUnit(0.05f);
  Check<qs::GameStatusSO>(text, "GameStatusSO");
  Check<qs::GameScoreSO>(text, "GameScoreSO");
  Check<qs::TimetableSO>(text, "TimetableSO");
  Check<qs::WeatherSO>(text, "WeatherSO");
  Check<qs::FXSO>(text, "FXSO");
  return 0;
}
