/*
 * Evaluates a gradient by running the same key search twice, once over the colour keys and once
 * over the alpha keys, so the two lists may differ in length and in key times.
 */
#include "platform/render/gradient.h"

#include <algorithm>

namespace qs {
namespace {

// The keys around t (found by scanning, so authored data need not be sorted), blended by
// where t lies between them.
template <class Key, class Value, class Get>
Value Blend(const std::vector<Key>& keys, float t, Value none, Get get) {
  const Key* before = nullptr;
  const Key* after = nullptr;
  for (const Key& key : keys) {
    if (key.time <= t && (before == nullptr || key.time > before->time)) before = &key;
    if (key.time >= t && (after == nullptr || key.time < after->time)) after = &key;
  }
  if (before == nullptr && after == nullptr) return none;
  if (before == nullptr) return get(*after);
  // Both pointers meet on one key when t falls exactly on its time; returning here also keeps the
  // division below from being by zero. With keys at 0.2 and 0.6, t = 0.3 gives s = 0.25.
  if (after == nullptr || after->time <= before->time) return get(*before);
  const float s = (t - before->time) / (after->time - before->time);
  return get(*before) + (get(*after) - get(*before)) * s;
}

}  // namespace

Gradient Gradient::Between(const Color& from, const Color& to) {
  return Gradient({{from, 0}, {to, 1}}, {{from.a, 0}, {to.a, 1}});
}

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  Color rgb = Blend(colorKeys, t, Color::white, [](const GradientColorKey& k) { return k.color; });
  const float alpha = Blend(alphaKeys, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, alpha};
}

}  // namespace qs
