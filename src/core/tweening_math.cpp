#include "core/tweening_math.h"

#include <algorithm>
#include <cmath>

namespace qs::TweeningExtensionMethods {
namespace {

struct CatmullWeights {
  float previous, start, end, next;
};

CatmullWeights Weights(float u) {
  const float u2 = u * u;
  const float u3 = u2 * u;
  return {u2 - 0.5f * u3 - 0.5f * u, 1.5f * u3 - 2.5f * u2 + 1, 0.5f * u + 2 * u2 - 1.5f * u3, 0.5f * u3 - 0.5f * u2};
}

// Index of the entry at `i`, limited to [0, last].
int Clamped(int i, int last) { return std::clamp(i, 0, last); }

// Segment `i` through entries i - 1 .. i + 2 at parameter u.
template <class V>
V Segment(const std::vector<V>& v, int i, float u) {
  const int last = static_cast<int>(v.size()) - 1;
  return CatmullRom(v[Clamped(i - 1, last)], v[Clamped(i, last)], v[Clamped(i + 1, last)], v[Clamped(i + 2, last)], u,
                    1);
}

// Converts a segment position to an int without overflow. Beyond [-3, last + 1] all four
// entries are already the end ones, so limiting there changes no result.
int SegmentIndex(float whole, int last) {
  if (!(whole > -3)) return -3;
  if (whole > static_cast<float>(last + 1)) return last + 1;
  return static_cast<int>(whole);
}

}  // namespace

float Map(float value, float from1, float to1, float from2, float to2) {
  return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

float CatmullRom(float previous, float start, float end, float next, float elapsedTime, float duration,
                 float /*tension*/) {
  const CatmullWeights w = Weights(elapsedTime / duration);
  return start * w.start + previous * w.previous + end * w.end + next * w.next;
}

glm::vec3 CatmullRom(const glm::vec3& previous, const glm::vec3& start, const glm::vec3& end, const glm::vec3& next,
                     float elapsedTime, float duration, float /*tension*/) {
  const CatmullWeights w = Weights(elapsedTime / duration);
  return start * w.start + previous * w.previous + end * w.end + next * w.next;
}

float CatmullLerp(const std::vector<float>& values, float t) {
  if (values.empty()) return 0;
  const int last = static_cast<int>(values.size()) - 1;
  const float s = static_cast<float>(last) * t;
  // Truncation toward zero, and the fraction with the same sign, as for the vector form's
  // floor on [0, 1].
  return Segment(values, SegmentIndex(std::trunc(s), last), std::fmod(s, 1.0f));
}

glm::vec3 CatmullLerp(const std::vector<glm::vec3>& points, float t) {
  if (points.empty()) return glm::vec3(0);
  const int last = static_cast<int>(points.size()) - 1;
  t = t > 1 ? 1 : (t >= 0 ? t : 0);  // also sends NaN to 0
  const float s = static_cast<float>(last) * t;
  const float whole = std::floor(s);
  return Segment(points, static_cast<int>(whole), s - whole);
}

}  // namespace qs::TweeningExtensionMethods
