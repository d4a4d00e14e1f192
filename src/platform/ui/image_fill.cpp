/*
 * Builds the triangles for the uncovered part of a filled image in 0..1 coordinates. BuildFillMesh
 * handles the empty and full cases, then returns a box for straight fills or a fan around the
 * centre for radial ones.
 */
#include "platform/ui/image_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qs {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

FillMesh Box(float x0, float y0, float x1, float y1) {
  return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}, {0, 1, 2, 0, 2, 3}};
}

// The point where a ray from the centre of the square [-1, 1]^2 at this angle leaves it.
glm::vec2 EdgePoint(float angle) {
  // Dividing by the larger component brings it to 1 or -1: at 45 degrees (0.71, 0.71) becomes the
  // corner (1, 1).
  glm::vec2 d(std::cos(angle), std::sin(angle));
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

// Example: origin bottom, clockwise, amount 0.25 starts at -90 degrees and sweeps 90. The corner
// at 225 degrees is 45 along the sweep, so the rim is (0, -1), (-1, -1), (-1, 0): the bottom left
// quarter.
FillMesh Radial(int origin, float amount, bool clockwise) {
  static constexpr float kStart[4] = {-0.5f, 0.0f, 0.5f, 1.0f};  // bottom, right, top, left (x pi)
  float start = kStart[std::clamp(origin, 0, 3)] * std::numbers::pi_v<float>;
  float dir = clockwise ? -1.0f : 1.0f;
  float sweep = amount * kTwoPi;

  // Corners strictly inside the sweep, ordered by their angular distance from the start.
  std::vector<std::pair<float, glm::vec2>> corners;
  for (int k = 0; k < 4; ++k) {
    float angle = (0.25f + 0.5f * static_cast<float>(k)) * std::numbers::pi_v<float>;
    float d = std::fmod((angle - start) * dir, kTwoPi);
    // fmod keeps the sign of its first operand, so negative distances are brought into 0..2 pi.
    if (d < 0) d += kTwoPi;
    if (d > 0 && d < sweep) corners.push_back({d, EdgePoint(angle)});
  }
  std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<glm::vec2> rim;
  rim.push_back(EdgePoint(start));
  for (auto& c : corners) rim.push_back(c.second);
  rim.push_back(EdgePoint(start + dir * sweep));

  FillMesh mesh;
  mesh.points.push_back({0.5f, 0.5f});
  for (glm::vec2 p : rim) mesh.points.push_back((p + 1.0f) * 0.5f);
  for (int i = 1; i + 1 < static_cast<int>(mesh.points.size()); ++i) {
    mesh.indices.insert(mesh.indices.end(), {0, i, i + 1});
  }
  return mesh;
}

}  // namespace

FillMesh BuildFillMesh(FillMethod method, int origin, float amount, bool clockwise) {
  if (!(amount > 0.0f)) return {};  // also NaN
  amount = std::min(amount, 1.0f);
  if (amount >= 1.0f) return Box(0, 0, 1, 1);
  switch (method) {
    case FillMethod::Horizontal:
      // An origin other than Right fills from the left; 0.3 from the right covers x from 0.7 to 1.
      return origin == static_cast<int>(OriginHorizontal::Right) ? Box(1 - amount, 0, 1, 1) : Box(0, 0, amount, 1);
    case FillMethod::Vertical:
      return origin == static_cast<int>(OriginVertical::Top) ? Box(0, 1 - amount, 1, 1) : Box(0, 0, 1, amount);
    case FillMethod::Radial360: return Radial(origin, amount, clockwise);
  }
  return {};
}

}  // namespace qs
