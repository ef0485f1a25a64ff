// The composition box the host draws over the presented picture.
#include "hosts/sdl/composition_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::sdl {
namespace {

constexpr uint32_t kGround = 0x336699;

struct Picture {
  Picture(int32_t width, int32_t height, int32_t pitch) : pixels(static_cast<size_t>(pitch) * height, kGround) {
    view.pixels = pixels.data();
    view.width = width;
    view.height = height;
    view.pitchPixels = pitch;
  }
  std::vector<uint32_t> pixels;
  ImageView view;
};

// The rectangle of pixels that differ from the ground; empty (right < left) when none do.
RECT Changed(const ImageView& view) {
  RECT box{view.width, view.height, -1, -1};
  for (int32_t y = 0; y < view.height; ++y)
    for (int32_t x = 0; x < view.width; ++x)
      if (view.pixels[static_cast<size_t>(y) * view.pitchPixels + x] != kGround) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

TEST(CompositionOverlayTest, NothingComposedShowsThePictureAsItIs) {
  Picture picture(64, 48, 80);
  CompositionOverlay overlay;
  EXPECT_EQ(overlay.Over(picture.view, RECT{10, 30, 64, 46}).pixels, picture.view.pixels);
  overlay.Set("한");
  overlay.Set("");
  EXPECT_EQ(overlay.Over(picture.view, RECT{10, 30, 64, 46}).pixels, picture.view.pixels);
}

// Where the box goes: above the line at its start, kept inside the picture, below the line
// when there is no room above, and a composition too wide for the picture shows its end.
TEST(CompositionOverlayTest, TheBoxLiesNextToTheLineInsideThePicture) {
  struct Case {
    const char* name;
    std::string text;
    RECT line;
    RECT box;  // expected
  };
  const std::string wide(30, 'x');  // 30 narrow glyphs: wider than the 200-pixel picture
  const Case cases[] = {
      {"above the line", "한", {40, 100, 200, 116}, {40, 78, 62, 100}},
      {"kept inside on the right", "ab", {190, 100, 200, 116}, {178, 78, 200, 100}},
      {"below a line at the top", "a", {40, 0, 200, 16}, {40, 16, 54, 38}},
      {"the end of a long one", wide, {40, 100, 200, 116}, {2, 78, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture(200, 120, 256);
    CompositionOverlay overlay;
    overlay.Set(c.text);
    const ImageView shown = overlay.Over(picture.view, c.line);
    EXPECT_NE(shown.pixels, picture.view.pixels);
    const RECT box = Changed(shown);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_LT(Changed(picture.view).right, 0) << "the program's own picture is left as it was";
  }
}

// A picture too small for the box, and bytes that are no UTF-8, draw what they can.
TEST(CompositionOverlayTest, OddInputNeverReachesOutsideThePicture) {
  Picture tiny(8, 8, 8);
  CompositionOverlay overlay;
  overlay.Set("한글");
  EXPECT_EQ(overlay.Over(tiny.view, RECT{0, 0, 8, 8}).pixels, tiny.view.pixels);
  Picture picture(100, 60, 100);
  overlay.Set(std::string("\xff\xc3(\xe2\x82", 5));
  const RECT box = Changed(overlay.Over(picture.view, RECT{0, 40, 100, 56}));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 40);
  EXPECT_EQ(box.right, 8 * 4 + 6) << "'(' and a '?' for each of the three things that are no character";
}

}  // namespace
}  // namespace platform::sdl
