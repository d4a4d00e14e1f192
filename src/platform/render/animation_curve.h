// A curve of keyed values over time, evaluated with Hermite interpolation between keys (tween
// shapes, timetables, particle sizes). Outside its keys the curve holds the end values.
#pragma once

#include <utility>
#include <vector>

namespace qs {

// How a key's tangents are taken: Free uses inTangent/outTangent as given; Linear points them
// straight at the neighbouring keys; Constant holds the key's value until the next key.
enum class TangentMode { Free = 0, Linear = 1, Constant = 2 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving it
  TangentMode tangentMode = TangentMode::Free;

  template <class V>
  void VisitFields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
    v("tangentMode", tangentMode);
  }
};

struct AnimationCurve {
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // The value v from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float v);
  // From (t0, v0) to (t1, v1) with flat ends (smooth start and stop).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // Keys in time order; a key at the time of an existing one goes after it.
  void AddKey(const Keyframe& key);
  // 0 without keys. An infinite tangent holds the value, as Constant does. Keys loaded from a
  // file need not be sorted.
  float Evaluate(float t) const;

  template <class V>
  void VisitFields(V& v) {
    v("keys", keys);
  }
};

}  // namespace qs
