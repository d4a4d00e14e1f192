// Our own blitter for the software canvas: tinted, faded, blended and stretched copies of
// ARGB8888 pictures, and rectangle fills, written straight into the 32-bit RGB888 frame that
// SDL's software renderer draws on (the top byte of a frame pixel is never read).
// SDL 2.26 draws a tinted or faded copy with its generic per-pixel blitter; this does the same
// arithmetic four or eight pixels at a time (SSE2 where the compiler has it, AVX2 where the
// machine has it too, a scalar path otherwise, e.g. the browser build), so a copy comes out exactly as SDL draws it: placement, clipping
// and nearest stretching follow SDL's software renderer step by step, and every blend divides
// by 255 as SDL's modulating blitters do. Only an untinted, unfaded blend differs: SDL takes
// a faster blitter for it that divides by 256, one level darker at most on soft edges.
//
//   SoftwareBlitter blit;
//   blit.Target(frame, width, height, pitchInPixels, viewport);
//   blit.Copy(picture, {0, 0, 32, 32}, {10, 20, 64, 64}, {255, 200, 200, 128}, true);
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/letterbox.h"
#include "platform/render/texture.h"

namespace qs {

// A point of a triangle: whole pixels of the viewport, or whole texels of the picture.
struct BlitPoint {
  int x = 0, y = 0;
};

// A copy's colour and alpha modulation, or a fill's colour (0-255 each).
struct BlitTint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

class SoftwareBlitter {
 public:
  // The frame drawn on: width x height pixels, rows pitch pixels apart, and the viewport (the
  // rectangle of the frame that drawing goes to, and is clipped to; rectangles given to Copy
  // and Fill are in its pixels, as SDL_RenderCopy's are).
  void Target(uint32_t* pixels, int width, int height, int pitch, const PixelRect& viewport);
  // Blends take eight pixels at a time with AVX2 where the machine has it (on by default);
  // off, four with SSE2, as on a machine without (tests draw both ways).
  static void AllowAvx2(bool on);

  // SDL_RenderCopy of the picture's rectangle from onto the rectangle to, modulated by tint;
  // blend false: the (tinted) picture replaces what is there, as SDL_BLENDMODE_NONE does.
  void Copy(const Image& picture, const PixelRect& from, const PixelRect& to, BlitTint tint, bool blend);
  // SDL_RenderFillRect in the colour tint, blended by its alpha or (blend false) replacing.
  void Fill(const PixelRect& rect, BlitTint tint, bool blend);
  // One textured, evenly tinted triangle of SDL_RenderGeometry (SDL_SW_BlitTriangle): corners
  // d (truncated to whole pixels, as SDL does) taking the texels at s, blended. SDL's edge
  // rules and texel steps, without its per-pixel divisions.
  void Triangle(const Image& picture, const BlitPoint (&s)[3], const BlitPoint (&d)[3], BlitTint tint);

 private:
  // The rows of a copy onto the frame rectangle to (already clipped): destination column i of
  // row j takes the source pixel at columns_[i] of row rows_[j], both offsets into the picture.
  void Run(const Image& picture, const PixelRect& to, BlitTint tint, bool blend, bool contiguous);

  uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  PixelRect clip_;
  std::vector<int> columns_;  // kept between copies: no allocation per frame
  std::vector<int> rows_;
  std::vector<uint32_t> texels_;  // a triangle's or a stretched copy's row of texels
};

}  // namespace qs
