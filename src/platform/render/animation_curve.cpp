/*
 * Evaluates keyed curves by finding the two keys around a time and blending their values and
 * slopes. Evaluate hands EvaluateSorted a non-empty list in time order, and that in turn calls
 * Segment only for times strictly between two keys.
 */
#include "platform/render/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace qs {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Needs k1 to be later than k0, as both the slope and s divide by dt. The mode of k0 shapes the
// start and that of k1 the end, but only a Constant k0 holds the value.
float Segment(const Keyframe& k0, const Keyframe& k1, float t) {
  const float dt = k1.time - k0.time;
  const float slope = (k1.value - k0.value) / dt;
  const float m0 = k0.tangentMode == TangentMode::Linear ? slope : k0.outTangent;
  const float m1 = k1.tangentMode == TangentMode::Linear ? slope : k1.inTangent;
  if (k0.tangentMode == TangentMode::Constant || !std::isfinite(m0) || !std::isfinite(m1)) {
    return k0.value;
  }
  const float s = (t - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights: with flat tangents from 0 to 1, s = 0.25 gives h01 = 0.15625, a slow start.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * m0 + h01 * k1.value + h11 * dt * m1;
}

float EvaluateSorted(const std::vector<Keyframe>& keys, float t) {
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // t lies strictly inside the keys: the first key after t and the one before it span a
  // segment of non-zero length.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
  return Segment(*(next - 1), *next, t);
}

}  // namespace

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at the same time would divide by zero, so the slope falls back to 0.
  const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope, TangentMode::Linear}, {t1, v1, slope, slope, TangentMode::Linear}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0, TangentMode::Free}, {t1, v, 0, 0, TangentMode::Free}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0, TangentMode::Free}, {t1, v1, 0, 0, TangentMode::Free}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  keys.insert(std::upper_bound(keys.begin(), keys.end(), key, ByTime), key);
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (std::is_sorted(keys.begin(), keys.end(), ByTime)) return EvaluateSorted(keys, t);
  // The method is const, so unsorted keys are sorted in a copy on each call; AddKey's ordering
  // avoids that cost.
  std::vector<Keyframe> sorted = keys;
  std::stable_sort(sorted.begin(), sorted.end(), ByTime);
  return EvaluateSorted(sorted, t);
}

}  // namespace qs
