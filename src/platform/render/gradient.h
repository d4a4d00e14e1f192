// A colour gradient over 0..1: colour keys give the RGB, alpha keys the opacity, each blended
// linearly between neighbouring keys (sky tints, particle colour over lifetime).
#pragma once

#include <utility>
#include <vector>

#include "platform/render/color.h"

namespace qs {

// Only the key's RGB counts; opacity comes from the alpha keys.
struct GradientColorKey {
  Color color;
  float time = 0;

  template <class V>
  void VisitFields(V& v) {
    v("color", color);
    v("time", time);
  }
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;

  template <class V>
  void VisitFields(V& v) {
    v("alpha", alpha);
    v("time", time);
  }
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;

  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
      : colorKeys(std::move(colors)), alphaKeys(std::move(alphas)) {}
  // From one colour at 0 to another at 1, opacity included.
  static Gradient Between(const Color& from, const Color& to);

  // t is clamped to 0..1; before the first key and after the last the nearest key holds.
  // Keys may be in any order. No colour keys give white, no alpha keys full opacity.
  Color Evaluate(float t) const;

  template <class V>
  void VisitFields(V& v) {
    v("colorKeys", colorKeys);
    v("alphaKeys", alphaKeys);
  }
};

}  // namespace qs
