/*
 * Derives one scale factor from the screen's ratios to the reference resolution, or takes the
 * fixed one, and falls back to 1 for sizes that are not positive.
 */
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace qs {

float CanvasScaler::ScaleFor(glm::vec2 screenSize) const {
  constexpr float kMin = 1e-4f;  // a zero scale would make the canvas's matrix singular
  if (uiScaleMode == UiScaleMode::ConstantPixelSize) return std::max(scaleFactor, kMin);
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) {
    return 1.0f;
  }
  float sx = screenSize.x / referenceResolution.x;
  float sy = screenSize.y / referenceResolution.y;
  float s = 1.0f;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Ratios of 2 and 0.5 blended halfway give 1; a plain average would give 1.25.
      s = std::exp2(std::log2(sx) * (1.0f - t) + std::log2(sy) * t);
      break;
    }
    case ScreenMatchMode::Expand: s = std::min(sx, sy); break;
    case ScreenMatchMode::Shrink: s = std::max(sx, sy); break;
  }
  return std::max(s, kMin);
}

}  // namespace qs
