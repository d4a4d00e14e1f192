// The copy path of the SDL canvas: quads that SDL's copy blitters can draw (axis-aligned, one
// tint) come out as geometry draws them, whatever their tint, fade, position or stretch; the
// rest still goes to geometry; and a texture drawn tinted as geometry is not tinted in its later
// copies (SDL 2.26's software renderer keeps the geometry's vertex colour on the texture).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <ostream>

#include "platform/render/draw_list.h"
#include "platform/render/sdl_canvas.h"

namespace qs {
namespace {

constexpr int kW = 160, kH = 120;

// A 32x32 picture with an opaque core, a soft edge and a stripe, so any misplaced, mirrored or
// mis-blended texel shows.
TextureRef Picture() {
  Image img(32, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const bool edge = x < 2 || y < 2 || x > 29 || y > 29;
      const uint32_t a = edge ? 0x80u : 0xFFu;
      const uint32_t r = static_cast<uint32_t>(x * 8), g = static_cast<uint32_t>(y * 8),
                     b = (x / 4) % 2 ? 0xFFu : 0x20u;
      img.at(x, y) = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return std::make_shared<Texture>(std::move(img));
}

std::array<DrawVertex, 4> Quad(float x, float y, float w, float h, const Color& c, glm::vec2 uv0 = {0, 0},
                               glm::vec2 uv1 = {1, 1}) {
  return {DrawVertex{{x, y}, {uv0.x, uv0.y}, c}, DrawVertex{{x + w, y}, {uv1.x, uv0.y}, c},
          DrawVertex{{x + w, y + h}, {uv1.x, uv1.y}, c}, DrawVertex{{x, y + h}, {uv0.x, uv1.y}, c}};
}

// Draws the list on a fresh software renderer, the way the offscreen backend does.
Image Draw(const DrawList& list, bool geometryOnly) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  Image out;
  {
    SdlCanvas canvas(renderer, false);
    canvas.SetGeometryOnly(geometryOnly);
    canvas.Draw(list, Color(0.1f, 0.3f, 0.5f), PixelRect{0, 0, kW, kH});
    EXPECT_TRUE(canvas.ReadArea(out));
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
  return out;
}

double Psnr(const Image& a, const Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      const double d =
          static_cast<double>((a.pixels[i] >> shift) & 0xFFu) - static_cast<double>((b.pixels[i] >> shift) & 0xFFu);
      sum += d * d;
    }
  }
  const double mse = sum / (3.0 * static_cast<double>(a.pixels.size()));
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

struct QuadCase {
  const char* what;
  float x, y, w, h;
  Color color;
  glm::vec2 uv0{0, 0}, uv1{1, 1};
  bool solid = false;  // no texture
};

void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.what; }

class CopyPath : public ::testing::TestWithParam<QuadCase> {};

TEST_P(CopyPath, LooksAsGeometryDrawsIt) {
  const QuadCase& c = GetParam();
  DrawList list;
  list.AddQuad(c.solid ? nullptr : Picture(), Quad(c.x, c.y, c.w, c.h, c.color, c.uv0, c.uv1));
  const Image copied = Draw(list, false);
  const Image geometry = Draw(list, true);
  ASSERT_EQ(copied.pixels.size(), geometry.pixels.size());
  // Edges may move by the pixel SDL's triangle setup rounds differently; the picture may not.
  EXPECT_GT(Psnr(copied, geometry), 30.0);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, CopyPath,
    ::testing::Values(QuadCase{"pixel for pixel", 20, 30, 32, 32, Color::white},
                      QuadCase{"between pixels", 20.4f, 30.7f, 32, 32, Color::white},
                      QuadCase{"tinted", 20, 30, 32, 32, Color(1.0f, 0.5f, 0.25f)},
                      QuadCase{"faded", 20, 30, 32, 32, Color(1, 1, 1, 0.4f)},
                      QuadCase{"stretched three times", 10, 5, 96, 96, Color::white},
                      QuadCase{"partly outside the frame", -10, 100, 64, 64, Color(0.8f, 0.9f, 1.0f, 0.7f)},
                      QuadCase{"mirrored", 52, 30, -32, 32, Color::white},
                      QuadCase{"a part of the picture", 20, 30, 32, 32, Color::white, {0.25f, 0.25f}, {0.75f, 0.75f}},
                      QuadCase{"solid and faded", 15, 25, 70, 40, Color(1, 0, 0, 0.5f), {0, 0}, {1, 1}, true},
                      QuadCase{"solid and opaque", 15, 25, 70, 40, Color(0, 1, 0), {0, 0}, {1, 1}, true}));

TEST(CopyPathModulation, AGeometryTintDoesNotStickToTheTexturesLaterCopies) {
  TextureRef white = std::make_shared<Texture>(Image(8, 8, 0xFFFFFFFFu));
  DrawList list;
  // Rotated by 45 degrees: geometry, tinted red and half faded.
  const Color red(1, 0, 0, 0.5f);
  const std::array<DrawVertex, 4> diamond{DrawVertex{{40, 10}, {0, 0}, red}, DrawVertex{{60, 30}, {1, 0}, red},
                                          DrawVertex{{40, 50}, {1, 1}, red}, DrawVertex{{20, 30}, {0, 1}, red}};
  list.AddQuad(white, diamond);
  // Mirrored: geometry too, which SDL's software renderer turns into a copy of its own.
  list.AddQuad(nullptr, Quad(0, 100, 4, 4, Color::black));
  list.AddQuad(white, Quad(100, 90, -16, 16, red));
  // The same texture axis-aligned and untinted, then a solid block between them so the two
  // draws of the texture are separate batches.
  list.AddQuad(nullptr, Quad(0, 100, 4, 4, Color::black));
  list.AddQuad(white, Quad(100, 40, 16, 16, Color::white));
  const Image out = Draw(list, false);
  EXPECT_EQ(out.at(108, 48), 0xFFFFFFFFu) << std::hex << out.at(108, 48);
  EXPECT_NE(out.at(40, 30) & 0xFFFFu, 0xFFFFu);  // the diamond is tinted
}

}  // namespace
}  // namespace qs
