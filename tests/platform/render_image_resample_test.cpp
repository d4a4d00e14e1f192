// Resizing pictures, as the browser build does with its pre-rasterised art.
#include "platform/render/image_resample.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

constexpr uint32_t kRed = 0xFFFF0000;

TEST(ImageResample, TheSameSizeGivesThePictureUnchanged) {
  Image image(3, 2);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = 0x80000000u | static_cast<uint32_t>(i * 999);
  EXPECT_EQ(ResampleImage(image, 3, 2).pixels, image.pixels);
}

TEST(ImageResample, HalvingAveragesEachTwoByTwoBlock) {
  Image image(4, 2, 0xFF000000);
  image.at(0, 0) = image.at(1, 1) = 0xFFFFFFFF;  // the left block is half white
  const Image half = ResampleImage(image, 2, 1);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_EQ(half.at(0, 0), 0xFF808080u);
  EXPECT_EQ(half.at(1, 0), 0xFF000000u);
}

TEST(ImageResample, TransparentPixelsLendNoColourToAnEdge) {
  // Red beside fully transparent black: shrunk, the edge is a fainter red, not a darker one.
  Image image(2, 1);
  image.at(0, 0) = kRed;
  image.at(1, 0) = 0x00000000;
  const uint32_t p = ResampleImage(image, 1, 1).at(0, 0);
  EXPECT_EQ(p >> 24, 128u);
  EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u);
}

TEST(ImageResample, ASingleColourStaysThatColourAtAnyScale) {
  const Image image(7, 5, 0xC0123456);
  for (auto [w, h] : {std::pair{3, 2}, std::pair{7, 9}, std::pair{1, 1}, std::pair{16, 11}}) {
    const Image out = ResampleImage(image, w, h);
    for (uint32_t p : out.pixels) EXPECT_EQ(p, 0xC0123456u) << w << "x" << h;
  }
}

TEST(ImageResample, AnEmptyPictureGivesATransparentOne) {
  const Image out = ResampleImage(Image(), 4, 3);
  ASSERT_EQ(out.pixels.size(), 12u);
  for (uint32_t p : out.pixels) EXPECT_EQ(p, 0u);
}

}  // namespace
}  // namespace qs
