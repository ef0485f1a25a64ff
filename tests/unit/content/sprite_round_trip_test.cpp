// PNG frames through the manifest compiler, the sprite writer, the client's loader and its
// frame drawing: the picture on the surface is the PNG's.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "content/png_image.h"
#include "content/sprite_manifest.h"
#include "content/sprite_writer.h"
#include "sprite/frame_globals.h"
#include "sprite/sprite.h"

namespace {

constexpr int32_t kWidth = 16;
constexpr int32_t kHeight = 9;
constexpr uint32_t kBackground = 0x806040;

// Colours all over the cube, alphas from 0 to 255 with every fifth pixel fully transparent.
// Green never falls below 4, so no visible pixel meets the default key #F800F8 in either format.
content::RgbaImage TestImage() {
  content::RgbaImage image;
  image.width = kWidth;
  image.height = kHeight;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const int32_t i = y * kWidth + x;
      const uint8_t alpha = i % 5 == 0 ? 0 : i % 7 == 0 ? 255 : static_cast<uint8_t>((i * 37) % 255 + 1);
      image.rgba.insert(image.rgba.end(), {static_cast<uint8_t>(x * 17 + y * 3), static_cast<uint8_t>(4 + (x * 13 + y * 29) % 250),
                                           static_cast<uint8_t>(255 - y * 28), alpha});
    }
  return image;
}

uint32_t Channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }

uint16_t To565(uint32_t rgb) {
  return static_cast<uint16_t>(((Channel(rgb, 16) & 0xF8) << 8) | ((Channel(rgb, 8) & 0xFC) << 3) | (Channel(rgb, 0) >> 3));
}

struct RoundTripCase {
  uint8_t pixelFormat;
  bool translucent;
  uint8_t depth;
};

class SpriteRoundTrip : public testing::TestWithParam<RoundTripCase> {
 protected:
  void TearDown() override { g_bitsPerPixel = 32; }
};

TEST_P(SpriteRoundTrip, DrawnFrameGivesBackThePngPixels) {
  const RoundTripCase c = GetParam();
  const content::RgbaImage image = TestImage();
  std::string error;
  ASSERT_TRUE(content::WritePngFile("frame.png", image, error)) << error;
  std::ofstream("m.json") << R"({"pixelFormat": )" << int{c.pixelFormat} << R"(, "actions": [{"name": "walk", "direction": 3,
    "frames": [{"image": "frame.png", "anchor": [5, 7], "offset": [2, -1], "translucent": )"
                          << (c.translucent ? "true" : "false") << "}]}]}";
  SpriteFile file;
  ASSERT_TRUE(content::CompileSpriteManifest("m.json", file, error)) << error;
  ASSERT_TRUE(WriteSpriteFile("walk.spr", file));

  g_bitsPerPixel = c.depth;
  Sprite sprite;
  ASSERT_TRUE(sprite.LoadSprite("walk.spr"));

  // The frame drawn at (20, 20) has its image origin at (20 + 2 - 5, 20 - 1 - 7) = (17, 12).
  constexpr int32_t kSurfaceWidth = 48;
  constexpr int32_t kSurfaceHeight = 32;
  const int32_t bytes = c.depth / 8;
  std::vector<uint8_t> pixels(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight * bytes);
  for (size_t i = 0; i < pixels.size(); i += bytes) {
    if (c.depth == 32) std::memcpy(&pixels[i], &kBackground, 4);
    else {
      const uint16_t v = To565(kBackground);
      std::memcpy(&pixels[i], &v, 2);
    }
  }
  const SurfaceBuffer buffer{pixels.data(), pixels.data() + pixels.size(), kSurfaceWidth * bytes, kSurfaceHeight,
                             kSurfaceWidth, c.depth};
  ASSERT_TRUE(sprite.DrawFrame(buffer, "walk", 3, 20, 20, nullptr, nullptr));

  int32_t checked = 0;
  for (int32_t y = 0; y < kSurfaceHeight; ++y)
    for (int32_t x = 0; x < kSurfaceWidth; ++x) {
      SCOPED_TRACE(testing::Message() << "surface (" << x << ", " << y << ")");
      uint32_t got = 0;
      std::memcpy(&got, &pixels[(static_cast<size_t>(y) * kSurfaceWidth + x) * bytes], bytes);
      const int32_t ix = x - 17;
      const int32_t iy = y - 12;
      const bool inside = ix >= 0 && ix < kWidth && iy >= 0 && iy < kHeight;
      const uint32_t argb = inside ? image.Argb(ix, iy) : 0;
      const uint32_t alpha = argb >> 24;
      // The file keeps 5-6-5 in format 0; the 32-bit screen keeps what the file has.
      const uint32_t stored = c.pixelFormat == 0 ? argb & 0xF8FCF8 : argb & 0xFFFFFF;
      if (!inside || alpha == 0) {
        EXPECT_EQ(got, c.depth == 32 ? kBackground : To565(kBackground));
      } else if (c.depth == 16) {
        EXPECT_EQ(got, To565(stored));
      } else if (!c.translucent) {
        EXPECT_EQ(got, stored);
        ++checked;
      } else {
        for (int shift = 0; shift < 24; shift += 8) {
          const double want = (Channel(stored, shift) * alpha + Channel(kBackground, shift) * (255.0 - alpha)) / 255.0;
          EXPECT_NEAR(Channel(got, shift), want, 0.51) << "alpha " << alpha << " channel " << shift;
        }
        ++checked;
      }
    }
  if (c.depth == 32) {
    EXPECT_GT(checked, kWidth * kHeight / 2);
  }
}

// A writer that builds a file one action at a time sizes it first from the frames' sizes
// alone: that size must be the bytes the action really takes, in both formats, with a plane or
// without; and a file built so is the file the whole encoder writes.
TEST(SpriteFileBuilder, ActionSizesAndBytesMatchTheWholeEncoder) {
  const struct {
    uint16_t width, height;
    uint8_t format;
    bool plane;
  } cases[] = {{3, 2, 1, false}, {3, 2, 0, false}, {5, 7, 1, true}, {5, 7, 0, true}, {0, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " format " + std::to_string(c.format));
    SpriteFileFrame frame;
    frame.width = c.width;
    frame.height = c.height;
    frame.hasPixels = true;
    frame.pixels.assign(size_t{c.width} * c.height, 0x123456);
    if (c.plane) frame.plane.assign(size_t{c.width} * c.height, 77);
    SpriteFile whole;
    whole.pixelFormat = c.format;
    whole.headerValue = 9;
    const std::vector<uint8_t> empty = EncodeSpriteFile(whole);
    whole.actions = {{"a", 1, {frame}}, {"b", -2, {frame}}};
    const std::vector<uint8_t> encoded = EncodeSpriteFile(whole);
    EXPECT_EQ(encoded.size() - empty.size(), 2 * SingleFrameActionBytes(c.width, c.height, c.format, c.plane));
    SpriteFileBuilder builder(whole);
    builder.Reserve(encoded.size());
    for (const SpriteFileAction& action : whole.actions) builder.Add(action);
    EXPECT_EQ(builder.ActionCount(), 2u);
    EXPECT_EQ(builder.Finish(), encoded);
  }
}

INSTANTIATE_TEST_SUITE_P(FormatsAndDepths, SpriteRoundTrip,
                         testing::Values(RoundTripCase{1, false, 32}, RoundTripCase{0, false, 32},
                                         RoundTripCase{1, true, 32}, RoundTripCase{0, true, 32},
                                         RoundTripCase{0, false, 16}, RoundTripCase{1, false, 16}),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return "Format" + std::to_string(info.param.pixelFormat) +
                                  (info.param.translucent ? "Translucent" : "Keyed") + "Depth" +
                                  std::to_string(info.param.depth);
                         });

}  // namespace
