/*
 * Checks how a 640x480 image is placed in an output of another size and how points and rectangles
 * are carried between the two. ComputeLayout gives a whole-number scale and the offsets of the
 * image, and WindowToImage and ImageToWindow then use that layout in opposite directions. The
 * tests pass the output size in pixels and then the window size in the units of its events, which
 * differ only in the high-density test.
 */
#include <gtest/gtest.h>

#include "platform/sdl_layout.h"

namespace platform::sdl {
namespace {

// An output size and the layout expected for it. The scale is the smaller of the two whole
// quotients, but at least 1, and each offset is half of what is left over. For 1920x1080 the
// quotients are 3 and 2, so the scale is 2 and the offsets are (1920 - 1280) / 2 = 320 and (1080 -
// 960) / 2 = 60.
struct LayoutCase {
  int32_t outputWidth, outputHeight;
  int32_t scale, offsetX, offsetY;
};

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, LargestWholeFactorCentred) {
  const LayoutCase& c = GetParam();
  const ViewLayout layout = ComputeLayout(/*imageWidth=*/640, /*imageHeight=*/480, c.outputWidth, c.outputHeight,
                                          c.outputWidth, c.outputHeight);
  EXPECT_EQ(layout.scale, c.scale);
  EXPECT_EQ(layout.offsetX, c.offsetX);
  EXPECT_EQ(layout.offsetY, c.offsetY);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LayoutTable,
                         testing::Values(LayoutCase{640, 480, 1, 0, 0},        // the window itself
                                         LayoutCase{800, 600, 1, 80, 60},      // too small for 2
                                         LayoutCase{1024, 768, 1, 192, 144},
                                         LayoutCase{1280, 1024, 2, 0, 32},     // letter-boxed top and bottom
                                         LayoutCase{1920, 1080, 2, 320, 60},
                                         LayoutCase{2560, 1440, 3, 320, 0},    // pillar-boxed
                                         LayoutCase{3840, 2160, 4, 640, 120},
                                         LayoutCase{320, 240, 1, -160, -120}));  // cropped, never 0

TEST(Layout, DegenerateSizesGiveIdentity) {
  // The first entry names its type so that the others can be plain braces. Between them they put
  // zero or a negative number in the image size and in the output size.
  for (const auto& [iw, ih, ow, oh] : {std::array<int32_t, 4>{0, 480, 640, 480}, {640, 480, 0, 0},
                                       {-5, 480, 640, 480}, {640, 480, 640, -1}}) {
    const ViewLayout layout = ComputeLayout(iw, ih, ow, oh, ow, oh);
    EXPECT_EQ(layout.scale, 1);
    EXPECT_EQ(layout.offsetX, 0);
    EXPECT_EQ(layout.offsetY, 0);
    const POINT p = WindowToImage(layout, 10, 10);  // must not divide by zero or crash
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
  }
}

TEST(Layout, MouseMapsBackThroughScaleAndBars) {
  // 640x480 doubled on a 1280x1024 desktop: 32 rows of bar above and below.
  const ViewLayout layout = ComputeLayout(640, 480, 1280, 1024, 1280, 1024);
  struct Case { int32_t wx, wy; LONG ix, iy; };
  // Undoing the layout takes off the bar, then divides by 2 and drops the remainder: (641, 513)
  // gives 641 / 2 = 320 and (513 - 32) / 2 = 240.
  for (const Case& c : {Case{0, 32, 0, 0}, Case{1, 33, 0, 0}, Case{2, 34, 1, 1}, Case{641, 513, 320, 240},
                        Case{1279, 991, 639, 479},
                        Case{100, 0, 50, 0},          // in the top bar: clamped to the image
                        Case{5000, 5000, 639, 479},  // far outside
                        Case{-7, -7, 0, 0}}) {
    const POINT p = WindowToImage(layout, c.wx, c.wy);
    EXPECT_EQ(p.x, c.ix) << c.wx << "," << c.wy;
    EXPECT_EQ(p.y, c.iy) << c.wx << "," << c.wy;
  }
}

TEST(Layout, HighDensityWindowCountsInPoints) {
  // A 640x480-point window backed by 1280x960 pixels: events come in points.
  const ViewLayout layout = ComputeLayout(640, 480, 1280, 960, 640, 480);
  // The scale follows the pixels, not the points. The point (120, 460) is pixel (240, 920), which
  // halves back to (120, 460), so both directions leave the numbers as they are.
  EXPECT_EQ(layout.scale, 2);
  const POINT p = WindowToImage(layout, 120, 460);
  EXPECT_EQ(p.x, 120);
  EXPECT_EQ(p.y, 460);
  const RECT r = ImageToWindow(layout, RECT{120, 460, 300, 476});
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 460);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 476);
}

TEST(Layout, TextRectFollowsScaleAndBars) {
  const ViewLayout layout = ComputeLayout(640, 480, 1280, 1024, 1280, 1024);
  const RECT r = ImageToWindow(layout, RECT{120, 460, 300, 476});
  // Both corners are doubled and the 32-row bar is added to the rows only: 460 * 2 + 32 = 952 and
  // 476 * 2 + 32 = 984.
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.top, 952);
  EXPECT_EQ(r.right, 600);
  EXPECT_EQ(r.bottom, 984);
}

}  // namespace
}  // namespace platform::sdl
