// Fuzz target for the SVG size and pivot reader (SvgRasterizer::Inspect, which every picture
// under assets/art goes through): any bytes as a picture's text. Aborts when a refused picture
// has no reason, or when one that read has a size or pivot outside what the game accepts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/svg_rasterizer.h"

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "svg_fuzz: %s\n", what);
  std::abort();
}

bool SizeOk(float v) {
  return std::isfinite(v) && v >= static_cast<float>(qs::SvgRasterizer::kMinSize) * 0.999f &&
         v <= static_cast<float>(qs::SvgRasterizer::kMaxSize);
}

bool PivotOk(float v) {
  return std::isfinite(v) && std::abs(v) <= static_cast<float>(qs::SvgRasterizer::kMaxPivotDistance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<qs::SvgInfo> info = qs::SvgRasterizer::Inspect(text, &error);
  if (!info) {
    if (error.empty()) Fail("a picture was refused without a reason");
    return 0;
  }
  if (!SizeOk(info->size.x) || !SizeOk(info->size.y)) Fail("a size out of range was accepted");
  if (!PivotOk(info->pivot.x) || !PivotOk(info->pivot.y)) Fail("a pivot out of range was accepted");
  return 0;
}
