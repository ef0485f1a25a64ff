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
  EXPECT_TRUE(shown.Empty());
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
}

TEST(ShownImage, KeepsThePictureToShowAgain) {
  // What the host shows again by itself (the window exposed, a composition box changed) is the
  // last picture replaced, packed, whatever the pitch it came in.
  std::vector<uint32_t> pixels(5 * 2, 0);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i);
  ShownImage shown;
  ASSERT_TRUE(shown.Replace(ImageView{pixels.data(), 3, 2, 5}));
  const ImageView kept = shown.View();
  ASSERT_FALSE(shown.Empty());
  EXPECT_EQ(kept.width, 3);
  EXPECT_EQ(kept.height, 2);
  EXPECT_EQ(kept.pitchPixels, 3);
  EXPECT_EQ(std::vector<uint32_t>(kept.pixels, kept.pixels + 6), (std::vector<uint32_t>{0, 1, 2, 5, 6, 7}));
  // The view stays the picture shown, not the pixels it was copied from.
  pixels[0] = 99;
  EXPECT_EQ(shown.View().pixels[0], 0u);
}

}  // namespace
}  // namespace platform::sdl
