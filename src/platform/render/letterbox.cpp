/*
 * Fits an aspect rectangle by trying the full width first and falling back to the full height,
 * then converts points by shifting x and flipping y about the area's bottom edge.
 */
#include "platform/render/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace qs {

PixelRect Letterbox::Fit(int outerWidth, int outerHeight, int aspectWidth, int aspectHeight) {
  if (outerWidth <= 0 || outerHeight <= 0 || aspectWidth <= 0 || aspectHeight <= 0) return {};
  // Integer maths so the area never overhangs the window by a rounding pixel.
  int64_t w = outerWidth;
  // A 1920x1080 window at 9:16 gives h = 3413 here, which is too tall, so h becomes 1080 and w
  // 607, with x = 656.
  int64_t h = w * aspectHeight / aspectWidth;
  if (h > outerHeight) {
    h = outerHeight;
    w = h * aspectWidth / aspectHeight;
  }
  w = std::max<int64_t>(w, 1);
  h = std::max<int64_t>(h, 1);
  PixelRect r;
  r.width = static_cast<int>(w);
  r.height = static_cast<int>(h);
  r.x = (outerWidth - r.width) / 2;
  r.y = (outerHeight - r.height) / 2;
  return r;
}

glm::vec2 Letterbox::WindowToGame(const glm::vec2& p, const PixelRect& area) {
  return {p.x - static_cast<float>(area.x), static_cast<float>(area.y + area.height) - p.y};
}

glm::vec2 Letterbox::GameToWindow(const glm::vec2& p, const PixelRect& area) {
  return {p.x + static_cast<float>(area.x), static_cast<float>(area.y + area.height) - p.y};
}

}  // namespace qs
