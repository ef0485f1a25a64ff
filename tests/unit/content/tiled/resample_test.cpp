// Resampling tile images onto our grid.
#include <gtest/gtest.h>

#include <cmath>

#include "content/tiled/resample.h"

namespace {

content::RgbaImage Image(int32_t width, int32_t height, uint32_t argb) {
  content::RgbaImage image;
  image.width = width;
  image.height = height;
  for (int32_t i = 0; i < width * height; ++i)
    image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                         static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
  return image;
}

TEST(Resample, ScaleOneAtWholePixelsCopiesTheImage) {
  content::RgbaImage image = Image(5, 3, 0);
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 37 % 251 | 1);
  int32_t x = 0;
  int32_t y = 0;
  const auto out = tiled::Resample(image, -7, 4, 1.0, 1.0, x, y);
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, 4);
  ASSERT_EQ(out.width, 5);
  ASSERT_EQ(out.height, 3);
  EXPECT_EQ(out.rgba, image.rgba);
}

TEST(Resample, ShrinkingAveragesAndKeepsFlatColoursAndSize) {
  // 64 x 32 of one colour to 0.625: 40 x 20 of the same colour, fully opaque inside.
  int32_t x = 0;
  int32_t y = 0;
  const auto flat = tiled::Resample(Image(64, 32, 0xFF3C9A3C), -20, -10, 0.625, 0.625, x, y);
  EXPECT_EQ(flat.width, 40);
  EXPECT_EQ(flat.height, 20);
  EXPECT_EQ(flat.Argb(20, 10), 0xFF3C9A3Cu);
  EXPECT_EQ(flat.Argb(2, 2), 0xFF3C9A3Cu);

  // Fine black-and-white stripes halve to grey, not to one of the two (as nearest would).
  content::RgbaImage stripes = Image(8, 8, 0xFFFFFFFF);
  for (int32_t row = 0; row < 8; ++row)
    for (int32_t col = 0; col < 8; col += 2)
      for (int c = 0; c < 3; ++c) stripes.rgba[(row * 8 + col) * 4 + c] = 0;
  const auto grey = tiled::Resample(stripes, 0, 0, 0.5, 0.5, x, y);
  ASSERT_EQ(grey.width, 4);
  const uint32_t middle = grey.Argb(2, 2) & 0xFF;
  EXPECT_NEAR(static_cast<int>(middle), 128, 8);
}

TEST(Resample, TransparentPixelsDoNotBleedTheirColour) {
  // Left half opaque red, right half transparent green: red stays red where it shows.
  content::RgbaImage image = Image(8, 2, 0x0000FF00);
  for (int32_t row = 0; row < 2; ++row)
    for (int32_t col = 0; col < 4; ++col) {
      uint8_t* p = &image.rgba[(row * 8 + col) * 4];
      p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
    }
  int32_t x = 0;
  int32_t y = 0;
  // At a quarter pixel: the first pixel three quarters covered, the second fully, the third a
  // quarter, the rest not at all.
  const auto out = tiled::Resample(image, 0.25, 0, 0.5, 1.0, x, y);
  ASSERT_EQ(out.width, 5);
  for (int32_t col = 0; col < out.width; ++col) {
    const uint32_t pixel = out.Argb(col, 0);
    if ((pixel >> 24) == 0) continue;
    EXPECT_EQ(pixel & 0x00FFFFFF, 0xFF0000u) << col;
  }
  EXPECT_EQ(out.Argb(0, 0) >> 24, 191u);
  EXPECT_EQ(out.Argb(1, 0) >> 24, 255u);
  EXPECT_EQ(out.Argb(2, 0) >> 24, 64u);
  EXPECT_EQ(out.Argb(3, 0) >> 24, 0u);
}

TEST(Resample, EnlargingInterpolatesAndFractionalPlacesCoverTheTouchedPixels) {
  content::RgbaImage image = Image(2, 1, 0xFF000000);
  image.rgba[4] = image.rgba[5] = image.rgba[6] = 200;  // right pixel light
  int32_t x = 0;
  int32_t y = 0;
  const auto out = tiled::Resample(image, 0.5, 0.25, 2.0, 1.0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(out.width, 5);   // 0.5 .. 4.5
  EXPECT_EQ(out.height, 2);  // 0.25 .. 1.25
  // Between the two source pixels the grey ramps up, neither jumping nor overshooting.
  uint32_t last = 0;
  for (int32_t col = 1; col < 4; ++col) {
    const uint32_t value = out.Argb(col, 0) & 0xFF;
    EXPECT_GE(value, last);
    EXPECT_LE(value, 200u);
    last = value;
  }
  EXPECT_GT(out.Argb(2, 0) & 0xFF, 0u);
  EXPECT_LT(out.Argb(2, 0) & 0xFF, 200u);
}

}  // namespace
