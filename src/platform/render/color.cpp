/*
 * Turns hex text into colours and blends between two colours. FromHex does the parsing and reports
 * bad text as nullopt; the string constructor builds on it, logging and substituting a visible
 * colour.
 */
#include "platform/render/color.h"

#include <algorithm>
#include <string>

#include "platform/device/log.h"

namespace qs {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  // Alpha starts at 1 and keeps that value when only six digits are given.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int high = HexDigit(hex[2 * i]);
    int low = HexDigit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color(channels[0], channels[1], channels[2], channels[3]);
}

Color::Color(std::string_view hex) {
  std::optional<Color> parsed = FromHex(hex);
  if (!parsed) {
    Log::Error("Not a colour: '" + std::string(hex) + "' (expected #rrggbb or #rrggbbaa)");
    parsed = magenta;
  }
  *this = *parsed;
}

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
  // A t outside 0..1 extrapolates, so channels can leave 0..1.
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Color Color::Lerp(const Color& from, const Color& to, float t) {
  return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
}

}  // namespace qs
