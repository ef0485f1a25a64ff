#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/sdl/sdl_shown_image.h"

namespace platform::sdl {
namespace {

TEST(ShownImage, OnlyAChangedImageNeedsShowing) {
  // 3 x 4 pixels in rows of 5: the last two of each row lie outside the image.
  std::vector<uint32_t> pixels(5 * 4, 0x202020);
  const ImageView image{pixels.data(), 3, 4, 5};
  ShownImage shown;
  EXPECT_TRUE(shown.Replace(image));  // nothing shown yet
  EXPECT_FALSE(shown.Replace(image));
  pixels[5 * 3 + 4] = 1;  // outside the image
  EXPECT_FALSE(shown.Replace(image));
  pixels[5 * 3 + 2] = 1;  // the last pixel of the last row
  EXPECT_TRUE(shown.Replace(image));
  EXPECT_FALSE(shown.Replace(image));
  pixels[0] = 7;  // the first row, after rows that matched the time before
  pixels[5 * 2] = 7;
  EXPECT_TRUE(shown.Replace(image));
  EXPECT_FALSE(shown.Replace(image));
  // The same pixels in another shape are another image.
  EXPECT_TRUE(shown.Replace(ImageView{pixels.data(), 5, 4, 5}));
  EXPECT_TRUE(shown.Replace(ImageView{pixels.data(), 3, 4, 5}));
  shown.Forget();
  EXPECT_TRUE(shown.Replace(image));
  EXPECT_FALSE(shown.Replace(image));
}

}  // namespace
}  // namespace platform::sdl
