/*
 * Reduces the shift's light colour to one grey, with weights that sum to 1 so that white stays
 * white.
 */
#include "data/timetable_so.h"

namespace qs {

Color TimetableSO::getGrayscaleLightColor(float normalizedGameTime) {
  // The stored progress starts at -1, outside 0..1, so the first call evaluates.
  if (normalizedGameTime == _lastNormalizedGameTime) return _lastGrayScaleColor;
  const Color light = lightColor.Evaluate(normalizedGameTime);
  const float grey = 0.299f * light.r + 0.587f * light.g + 0.114f * light.b;
  _lastGrayScaleColor = Color(grey, grey, grey, 1.0f);
  _lastNormalizedGameTime = normalizedGameTime;
  return _lastGrayScaleColor;
}

}  // namespace qs
