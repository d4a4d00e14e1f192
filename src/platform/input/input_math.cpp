/*
 * Pure functions without shared state: pad readings are normalized, freed of the dead zone and
 * merged, button states become edges, and positions are flipped to a bottom-left origin.
 */
#include "platform/input/input_math.h"

#include <algorithm>
#include <cmath>

namespace qs {

float DigitalAxis(bool negativeHeld, bool positiveHeld) {
  return (positiveHeld ? 1.0f : 0.0f) - (negativeHeld ? 1.0f : 0.0f);
}

float ApplyDeadZone(float value, float deadZone) {
  const float magnitude = std::min(std::fabs(value), 1.0f);
  // A dead zone of 1 or more returns here, before the division below could divide by zero.
  if (magnitude <= deadZone || deadZone >= 1.0f) return 0.0f;
  const float scaled = (magnitude - deadZone) / (1.0f - deadZone);
  return std::copysign(scaled, value);
}

float NormalizePadAxis(int16_t raw) {
  // The negative side has one step more than the positive one.
  return std::max(static_cast<float>(raw) / 32767.0f, -1.0f);
}

float StrongestAxis(std::initializer_list<float> values) {
  float best = 0.0f;
  for (float v : values) {
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

// A press and release within one frame, from not held, gives down and up with held false. A key
// held in both frames gives no edge, even if it was pressed again in between.
ButtonEdge NextButtonEdge(bool wasHeld, bool heldNow, bool pressedThisFrame) {
  ButtonEdge e;
  e.held = heldNow;
  e.down = !wasHeld && (heldNow || pressedThisFrame);
  e.up = (wasHeld && !heldNow) || (!wasHeld && !heldNow && pressedThisFrame);
  return e;
}

glm::vec2 WindowToScreen(glm::vec2 window, int screenHeight) {
  return {window.x, static_cast<float>(screenHeight) - window.y};
}

// A finger at y 0.25 in a window 800 high lands at 600.
glm::vec2 NormalizedToScreen(glm::vec2 normalized, int screenWidth, int screenHeight) {
  return {normalized.x * static_cast<float>(screenWidth), (1.0f - normalized.y) * static_cast<float>(screenHeight)};
}

}  // namespace qs
