// Our software blitter against SDL's own software renderer on small fixtures: each copy or fill
// lands on the same pixels with the same colours, whatever its tint, fade, clipping, stretch or
// viewport (SDL's untinted blend divides by 256 where ours divides by 255: two levels at most);
// and the offscreen canvas drawing straight into its frame draws a list as SDL draws it:
// copies, the quads SDL's geometry turns into rectangles, and textured triangles.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/render/draw_list.h"
#include "platform/render/sdl_canvas.h"
#include "platform/render/software_blitter.h"

namespace qs {
namespace {

constexpr int kW = 48, kH = 40;

// 16x12: clear, soft and opaque texels side by side, with colours that change along both axes,
// so a texel taken from the wrong place, a wrong fade or a wrong blend shows.
Image Picture() {
  Image img(16, 12);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint32_t a = x < 3 ? 0u : x < 9 ? static_cast<uint32_t>(40 + y * 15 + x * 3) : 0xFFu;
      const uint32_t r = static_cast<uint32_t>(x * 16 + 7), g = static_cast<uint32_t>(y * 20 + 3),
                     b = static_cast<uint32_t>((x * 37 + y * 11) & 0xFF);
      img.at(x, y) = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return img;
}

Image OpaquePicture() {
  Image img = Picture();
  for (uint32_t& p : img.pixels) p |= 0xFF000000u;
  return img;
}

// A frame that is not one colour, so blending with what lies under shows.
void PaintBackground(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      row[x] = (static_cast<uint32_t>(x * 5) << 16) | (static_cast<uint32_t>(200 - y * 3) << 8) |
               static_cast<uint32_t>((x * y) & 0xFF);
    }
  }
}

struct Frame {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  Frame() { PaintBackground(surface); }
  ~Frame() { SDL_FreeSurface(surface); }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  uint32_t at(int x, int y) const {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch)[x] &
           0xFFFFFFu;
  }
};

// The largest difference of one colour channel between two frames, and where.
struct Difference {
  int most = 0;
  int x = -1, y = -1;
};

Difference Compare(const Frame& a, const Frame& b) {
  Difference d;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int shift : {0, 8, 16}) {
        const int diff = std::abs(static_cast<int>((p >> shift) & 0xFFu) - static_cast<int>((q >> shift) & 0xFFu));
        if (diff > d.most) d = Difference{diff, x, y};
      }
    }
  }
  return d;
}

struct BlitCase {
  const char* what;
  bool opaque;  // the opaque picture (copied without blending when unfaded), else the soft one
  SDL_Rect from, to;
  BlitTint tint;
  SDL_Rect viewport{0, 0, kW, kH};
  bool fill = false;  // a rectangle fill in the tint's colour instead of a copy
  int tolerance = 0;
};

void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.what; }

// The case drawn by SDL's software renderer as the canvas has it draw copies and fills.
void DrawWithSdl(const BlitCase& c, Frame& frame) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.surface);
  ASSERT_NE(renderer, nullptr);
  SDL_RenderSetViewport(renderer, &c.viewport);
  if (c.fill) {
    SDL_SetRenderDrawBlendMode(renderer, c.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.tint.r, c.tint.g, c.tint.b, c.tint.a);
    SDL_RenderFillRect(renderer, &c.to);
  } else {
    const Image img = c.opaque ? OpaquePicture() : Picture();
    SDL_Texture* tex =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    SDL_UpdateTexture(tex, nullptr, img.pixels.data(), img.width * 4);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(tex, c.opaque && c.tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.tint.r, c.tint.g, c.tint.b);
    SDL_SetTextureAlphaMod(tex, c.tint.a);
    SDL_RenderCopy(renderer, tex, &c.from, &c.to);
    SDL_DestroyTexture(tex);
  }
  SDL_RenderFlush(renderer);
  SDL_DestroyRenderer(renderer);
}

void DrawWithBlitter(const BlitCase& c, Frame& frame) {
  SoftwareBlitter blit;
  blit.Target(static_cast<uint32_t*>(frame.surface->pixels), kW, kH, frame.surface->pitch / 4,
              PixelRect{c.viewport.x, c.viewport.y, c.viewport.w, c.viewport.h});
  const PixelRect to{c.to.x, c.to.y, c.to.w, c.to.h};
  if (c.fill) {
    blit.Fill(to, c.tint, c.tint.a != 255);
  } else {
    blit.Copy(c.opaque ? OpaquePicture() : Picture(), PixelRect{c.from.x, c.from.y, c.from.w, c.from.h}, to, c.tint,
              !(c.opaque && c.tint.a == 255));
  }
}

class Blitter : public ::testing::TestWithParam<BlitCase> {};

TEST_P(Blitter, DrawsAsSdlsSoftwareRendererDoes) {
  const BlitCase& c = GetParam();
  Frame sdl, untouched;
  DrawWithSdl(c, sdl);
  // Eight pixels at a time where the machine has AVX2, and four (SSE2) as elsewhere.
  for (bool avx2 : {true, false}) {
    SoftwareBlitter::AllowAvx2(avx2);
    Frame ours;
    DrawWithBlitter(c, ours);
    const Difference d = Compare(sdl, ours);
    EXPECT_LE(d.most, c.tolerance) << (avx2 ? "AVX2" : "SSE2") << " at " << d.x << "," << d.y << ": SDL " << std::hex
                                   << sdl.at(d.x, d.y) << ", ours " << ours.at(d.x, d.y);
  }
  SoftwareBlitter::AllowAvx2(true);
  // And the case draws something (a fixture that misses the frame proves nothing), except
  // where it is meant to miss.
  if (std::string(c.what).find("misses") == std::string::npos) {
    EXPECT_GT(Compare(sdl, untouched).most, 0);
  }
}

constexpr BlitTint kWhite{}, kTint{200, 150, 90, 255}, kFade{255, 255, 255, 100}, kBoth{90, 200, 160, 170};
constexpr SDL_Rect kAll{0, 0, 16, 12};

INSTANTIATE_TEST_SUITE_P(
    Cases, Blitter,
    ::testing::Values(
        BlitCase{"opaque", true, kAll, {5, 6, 16, 12}, kWhite},
        BlitCase{"opaque and tinted", true, kAll, {5, 6, 16, 12}, kTint},
        BlitCase{"opaque and faded", true, kAll, {5, 6, 16, 12}, kFade},
        BlitCase{"soft", false, kAll, {5, 6, 16, 12}, kWhite, {0, 0, kW, kH}, false, 2},
        BlitCase{"soft and tinted", false, kAll, {5, 6, 16, 12}, kTint},
        BlitCase{"soft and faded", false, kAll, {5, 6, 16, 12}, kFade},
        BlitCase{"soft, tinted and faded", false, kAll, {5, 6, 16, 12}, kBoth},
        BlitCase{"a part of the picture", false, {4, 2, 9, 7}, {20, 10, 9, 7}, kBoth},
        BlitCase{"a source reaching past the picture", false, {8, 6, 16, 12}, {20, 10, 16, 12}, kBoth},
        BlitCase{"clipped at the left", false, kAll, {-7, 6, 16, 12}, kBoth},
        BlitCase{"clipped at the right", false, kAll, {40, 6, 16, 12}, kBoth},
        BlitCase{"clipped at the top", false, kAll, {5, -5, 16, 12}, kBoth},
        BlitCase{"clipped at the bottom", false, kAll, {5, 33, 16, 12}, kBoth},
        BlitCase{"stretched", false, kAll, {3, 2, 41, 29}, kBoth},
        BlitCase{"stretched and untinted", false, kAll, {3, 2, 41, 29}, kWhite},
        BlitCase{"stretched opaque", true, kAll, {3, 2, 41, 29}, kTint},
        BlitCase{"shrunk", false, kAll, {10, 10, 11, 5}, kBoth},
        BlitCase{"stretched out at the left and top", false, kAll, {-9, -4, 37, 33}, kBoth},
        BlitCase{"stretched out at the right and bottom", false, {2, 1, 13, 10}, {25, 20, 40, 31}, kTint},
        BlitCase{"stretched over the whole frame", false, kAll, {-3, -2, 55, 45}, kFade},
        BlitCase{"a viewport", false, kAll, {2, 3, 16, 12}, kBoth, {6, 4, 30, 28}},
        BlitCase{"clipped by a viewport", false, kAll, {20, 22, 16, 12}, kBoth, {6, 4, 30, 28}},
        BlitCase{"stretched and clipped by a viewport", false, kAll, {-5, 9, 35, 23}, kBoth, {6, 4, 30, 28}},
        BlitCase{"stretched, clipped by a viewport and out of the frame", false, kAll, {-10, -6, 35, 23}, kBoth,
                 {6, 4, 30, 28}},
        BlitCase{"a copy that misses the frame", false, kAll, {50, 5, 16, 12}, kBoth},
        BlitCase{"an opaque fill", false, kAll, {4, 5, 30, 20}, {40, 120, 220, 255}, {0, 0, kW, kH}, true},
        BlitCase{"a blended fill", false, kAll, {4, 5, 30, 20}, {240, 120, 20, 77}, {0, 0, kW, kH}, true},
        BlitCase{"a fill clipped by a viewport", false, kAll, {-4, 10, 60, 60}, {10, 200, 90, 140}, {6, 4, 30, 28},
                 true}));

// The canvas drawing a list straight into its frame, beside the same canvas leaving every copy
// to SDL (the copy path and SDL's geometry, whose rectangles it turns into copies and fills).
void DrawInto(Frame& frame, const DrawList& list, bool straight) {
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame.surface);
  {
    SdlCanvas canvas(renderer, false);
    if (straight) canvas.DrawStraightOnto(frame.surface);
    canvas.Draw(list, Color(0.1f, 0.3f, 0.5f), PixelRect{0, 0, kW, kH});
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyRenderer(renderer);
}

struct QuadCase {
  const char* what;
  std::array<glm::vec2, 4> corners;  // in AddQuad's order
  std::array<glm::vec2, 4> uv;
  Color color;
  bool textured = true;
  bool opaque = false;  // the opaque picture (geometry blends it all the same)
};

void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.what; }

class StraightCanvas : public ::testing::TestWithParam<QuadCase> {};

TEST_P(StraightCanvas, DrawsAListAsSdlDoes) {
  const QuadCase& c = GetParam();
  DrawList list;
  const TextureRef picture = std::make_shared<Texture>(c.opaque ? OpaquePicture() : Picture());
  std::array<DrawVertex, 4> q;
  for (size_t i = 0; i < 4; ++i) q[i] = DrawVertex{c.corners[i], c.uv[i], c.color};
  list.AddQuad(c.textured ? picture : nullptr, q);
  Frame sdl, ours, background;
  DrawInto(sdl, list, false);
  DrawInto(ours, list, true);
  DrawInto(background, DrawList{}, false);
  const Difference d = Compare(sdl, ours);
  // The same pixels: these go through SDL's stretching and geometry blitters, which divide by
  // 255 as ours do.
  EXPECT_LE(d.most, 0)
      << "at " << d.x << "," << d.y << ": SDL " << std::hex << sdl.at(d.x, d.y) << ", ours " << ours.at(d.x, d.y);
  EXPECT_GT(Compare(sdl, background).most, 0);
}

// Corners as a UI image lists them (from the bottom-left, y down the frame).
constexpr std::array<glm::vec2, 4> kFromBottomLeft{glm::vec2{4.3f, 30.6f}, glm::vec2{4.3f, 8.2f},
                                                   glm::vec2{37.8f, 8.2f}, glm::vec2{37.8f, 30.6f}};
constexpr std::array<glm::vec2, 4> kUvFromBottomLeft{glm::vec2{0, 1}, glm::vec2{0, 0}, glm::vec2{1, 0},
                                                     glm::vec2{1, 1}};
constexpr std::array<glm::vec2, 4> kUpright{glm::vec2{6.5f, 5.2f}, glm::vec2{33.1f, 5.2f}, glm::vec2{33.1f, 27.9f},
                                            glm::vec2{6.5f, 27.9f}};

INSTANTIATE_TEST_SUITE_P(
    Quads, StraightCanvas,
    ::testing::Values(
        QuadCase{"upright and faded", kUpright, {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Color(1, 1, 1, 0.6f)},
        QuadCase{"upright and untinted", kUpright, {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Color::white},
        QuadCase{"from the bottom-left corner, tinted", kFromBottomLeft, kUvFromBottomLeft,
                 Color(0.9f, 0.5f, 0.7f, 0.8f)},
        QuadCase{"from the bottom-left corner, untinted", kFromBottomLeft, kUvFromBottomLeft, Color::white},
        QuadCase{"a part off the texel edges", kUpright, {glm::vec2{0.13f, 0.21f}, {0.8f, 0.21f}, {0.8f, 0.9f},
                                                          {0.13f, 0.9f}}, Color(0.8f, 0.8f, 0.6f)},
        QuadCase{"an opaque picture off the texel edges, faded", kUpright,
                 {glm::vec2{0.13f, 0.21f}, {0.8f, 0.21f}, {0.8f, 0.9f}, {0.13f, 0.9f}}, Color(0.8f, 0.8f, 0.6f, 0.9f),
                 true, true},
        QuadCase{"rotated", {glm::vec2{20, 2}, {38, 18}, {22, 36}, {4, 20}}, {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 Color(1, 0.6f, 0.6f, 0.7f)},
        QuadCase{"mirrored", {glm::vec2{33, 5}, {7, 5}, {7, 28}, {33, 28}}, {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                 Color(0.7f, 0.9f, 0.6f)},
        QuadCase{"solid and faded", kUpright, {}, Color(0.2f, 0.9f, 0.3f, 0.5f), false},
        QuadCase{"solid from the bottom-left corner", kFromBottomLeft, {}, Color(0.9f, 0.2f, 0.3f, 0.5f), false}));

}  // namespace
}  // namespace qs
