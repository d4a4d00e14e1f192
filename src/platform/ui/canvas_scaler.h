// How a screen-space canvas turns screen pixels into UI units: the settings every canvas
// carries and the scale factor they give for a screen size.
#pragma once

#include <glm/vec2.hpp>

namespace qs {

enum class UiScaleMode {
  ConstantPixelSize,   // one UI unit is scaleFactor pixels, whatever the screen
  ScaleWithScreenSize  // the reference resolution is scaled to the screen
};

enum class ScreenMatchMode {
  MatchWidthOrHeight,  // blend (in log space) between matching width (0) and height (1)
  Expand,              // the smaller of the two scales: the whole reference layout fits
  Shrink               // the larger of the two scales: the reference layout fills the screen
};

struct CanvasScaler {
  UiScaleMode uiScaleMode = UiScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.0f;
  float scaleFactor = 1.0f;  // ConstantPixelSize only

  // Screen pixels per UI unit for a screen of this size (never zero or negative).
  float ScaleFor(glm::vec2 screenSize) const;
};

}  // namespace qs
