#include <gtest/gtest.h>

#include <utility>

#include "hosts/sdl/sdl_layout.h"

namespace platform::sdl {
namespace {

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
  for (const auto& [iw, ih, ow, oh] : {std::array<int32_t, 4>{0, 480, 640, 480}, {640, 480, 0, 0},
                                       {-5, 480, 640, 480}, {640, 480, 640, -1}}) {
    const ViewLayout layout = ComputeLayout(iw, ih, ow, oh, ow, oh);
    EXPECT_EQ(layout.scale, 1);
    EXPECT_EQ(layout.offsetX, 0);
    EXPECT_EQ(layout.offsetY, 0);
    // Must not divide by zero or crash; an empty image has no pixel to land on.
    const auto p = WindowToImage(layout, 10, 10);
    EXPECT_EQ(p.has_value(), iw > 0 && ih > 0);
  }
}

TEST(Layout, MouseMapsBackThroughScaleAndBars) {
  // 640x480 doubled on a 1280x1024 desktop: 32 rows of bar above and below.
  const ViewLayout layout = ComputeLayout(640, 480, 1280, 1024, 1280, 1024);
  struct Case { int32_t wx, wy; LONG ix, iy; };
  for (const Case& c : {Case{0, 32, 0, 0}, Case{1, 33, 0, 0}, Case{2, 34, 1, 1}, Case{641, 513, 320, 240},
                        Case{1279, 991, 639, 479}}) {
    const auto p = WindowToImage(layout, c.wx, c.wy);
    ASSERT_TRUE(p.has_value()) << c.wx << "," << c.wy;
    EXPECT_EQ(p->x, c.ix) << c.wx << "," << c.wy;
    EXPECT_EQ(p->y, c.iy) << c.wx << "," << c.wy;
  }
  // On a bar or beyond the window: outside the program's window altogether.
  for (const auto& [wx, wy] : {std::pair{100, 0}, {100, 31}, {100, 992}, {1280, 500}, {5000, 5000}, {-7, -7}}) {
    EXPECT_FALSE(WindowToImage(layout, wx, wy).has_value()) << wx << "," << wy;
  }
}

TEST(Layout, OddWindowSizesKeepAWholeFactorWithBars) {
  // A window dragged to odd sizes: the factor stays whole and the image stays centred.
  struct Case { int32_t w, h, scale, offsetX, offsetY; };
  for (const Case& c : {Case{1501, 1111, 2, 110, 75}, Case{1919, 1439, 2, 319, 239}, Case{1281, 961, 2, 0, 0},
                        Case{1279, 961, 1, 319, 240}}) {
    const ViewLayout layout = ComputeLayout(640, 480, c.w, c.h, c.w, c.h);
    EXPECT_EQ(layout.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(layout.offsetX, c.offsetX) << c.w << "x" << c.h;
    EXPECT_EQ(layout.offsetY, c.offsetY) << c.w << "x" << c.h;
  }
}

TEST(Layout, StartScaleFitsThreeQuartersOfTheUsableDesktop) {
  struct Case { int32_t w, h; double pixelsPerPoint; int32_t scale; };
  for (const Case& c : {Case{1920, 1080, 1.0, 1}, Case{3840, 2160, 1.0, 3}, Case{2560, 1600, 1.0, 2},
                        Case{1280, 1024, 1.0, 1}, Case{800, 600, 1.0, 1},       // never below 1
                        Case{2560, 1280, 1.0, 2},                               // exactly 3/4 fits
                        Case{1440, 900, 2.0, 2},                                // high density: drawable pixels
                        Case{0, 1080, 1.0, 1}, Case{1920, 1080, 0.0, 1}}) {     // nonsense from the system
    EXPECT_EQ(StartScale(640, 480, c.w, c.h, c.pixelsPerPoint), c.scale) << c.w << "x" << c.h << " @" << c.pixelsPerPoint;
  }
}

TEST(Layout, HighDensityWindowCountsInPoints) {
  // A 640x480-point window backed by 1280x960 pixels: events come in points.
  const ViewLayout layout = ComputeLayout(640, 480, 1280, 960, 640, 480);
  EXPECT_EQ(layout.scale, 2);
  const auto p = WindowToImage(layout, 120, 460);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->x, 120);
  EXPECT_EQ(p->y, 460);
  const RECT r = ImageToWindow(layout, RECT{120, 460, 300, 476});
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 460);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 476);
}

TEST(Layout, TextRectFollowsScaleAndBars) {
  const ViewLayout layout = ComputeLayout(640, 480, 1280, 1024, 1280, 1024);
  const RECT r = ImageToWindow(layout, RECT{120, 460, 300, 476});
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.top, 952);
  EXPECT_EQ(r.right, 600);
  EXPECT_EQ(r.bottom, 984);
}

}  // namespace
}  // namespace platform::sdl
