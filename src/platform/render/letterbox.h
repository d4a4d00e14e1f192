// Fitting the 9:16 game area into a window of any shape (black bars on the long sides), and
// moving points between window pixels (origin top-left, y down) and game-area pixels (origin
// bottom-left, y up: the convention of screen positions and input).
#pragma once

#include <glm/vec2.hpp>

namespace qs {

// A rectangle of whole pixels; x, y is its top-left corner.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

class Letterbox {
 public:
  static constexpr int kAspectWidth = 9;
  static constexpr int kAspectHeight = 16;

  // The largest aspectWidth:aspectHeight rectangle inside outer width x height, centred.
  static PixelRect Fit(int outerWidth, int outerHeight, int aspectWidth = kAspectWidth,
                       int aspectHeight = kAspectHeight);
  // A window point to the game area's bottom-left, y-up pixels (may lie outside the area).
  static glm::vec2 WindowToGame(const glm::vec2& windowPoint, const PixelRect& area);
  static glm::vec2 GameToWindow(const glm::vec2& gamePoint, const PixelRect& area);
};

}  // namespace qs
