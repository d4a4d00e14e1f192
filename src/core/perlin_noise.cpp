#include "core/perlin_noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qs {
namespace {

struct Gradient {
  float x;
  float y;
};

// The four diagonals and the four axes: with these the raw noise stays within [-1, 1].
constexpr std::array<Gradient, 8> kGradients{{
    {1, 1},
    {-1, 1},
    {1, -1},
    {-1, -1},
    {1, 0},
    {-1, 0},
    {0, 1},
    {0, -1},
}};

// A lattice corner's gradient from an integer hash, so any coordinate works (negative ones
// too) without a wrapping permutation table.
const Gradient& GradientAt(int32_t ix, int32_t iy) {
  uint32_t h = static_cast<uint32_t>(ix) * 374761393u + static_cast<uint32_t>(iy) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return kGradients[h & 7u];
}

float Corner(int32_t ix, int32_t iy, float dx, float dy) {
  const Gradient& g = GradientAt(ix, iy);
  return g.x * dx + g.y * dy;
}

// 6t^5 - 15t^4 + 10t^3: zero slope and curvature at the lattice lines.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float PerlinNoise(float x, float y) {
  const float fx0 = std::floor(x);
  const float fy0 = std::floor(y);
  const auto ix = static_cast<int32_t>(fx0);
  const auto iy = static_cast<int32_t>(fy0);
  const float dx = x - fx0;
  const float dy = y - fy0;

  const float n00 = Corner(ix, iy, dx, dy);
  const float n10 = Corner(ix + 1, iy, dx - 1.0f, dy);
  const float n01 = Corner(ix, iy + 1, dx, dy - 1.0f);
  const float n11 = Corner(ix + 1, iy + 1, dx - 1.0f, dy - 1.0f);

  const float u = Fade(dx);
  const float v = Fade(dy);
  const float n = Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
  return std::clamp(0.5f + 0.5f * n, 0.0f, 1.0f);
}

}  // namespace qs
