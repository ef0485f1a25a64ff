/*
 * Draws sprites into memory surfaces and checks the resulting pixels, along with action lookup and
 * colour key conversion. Most tests describe a SpriteFile in memory, pass it through Load, which
 * writes it to disk and reads it back as a Sprite, and then call DrawFrame on a buffer with a
 * known background. The global g_bitsPerPixel ties the steps together: pixels are converted for
 * the depth in force at load time, so a test that wants 16-bit output must change it before
 * calling Load.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "content/sprite_writer.h"
#include "sprite/animation.h"
#include "sprite/frame_globals.h"
#include "sprite/pixel_conversion.h"
#include "sprite/sprite.h"

namespace {

// The serial gives each call its own file, draw1.spr, draw2.spr and so on in the working
// directory, so one test can load several sprites without overwriting an earlier file. A failed
// write or load is reported but does not stop the test, because EXPECT is used in a function that
// returns a value.
std::unique_ptr<Sprite> Load(const SpriteFile& file) {
  static int serial = 0;
  const std::string path = "draw" + std::to_string(++serial) + ".spr";
  EXPECT_TRUE(WriteSpriteFile(path, file));
  auto sprite = std::make_unique<Sprite>();
  EXPECT_TRUE(sprite->LoadSprite(path.c_str()));
  return sprite;
}

SpriteFileFrame Frame(uint16_t width, uint16_t height, int16_t anchorX, int16_t anchorY) {
  SpriteFileFrame frame;
  frame.width = width;
  frame.height = height;
  frame.anchorX = anchorX;
  frame.anchorY = anchorY;
  frame.hasPixels = true;
  // Every pixel distinct and none equal to the key 0.
  for (uint32_t y = 0; y < height; ++y) {
    // Packs the position into the colour, so pixel (3, 2) is 0x100203 and a misplaced pixel tells
    // where it came from. Values stay distinct up to a width of 256 and a height of 4096.
    for (uint32_t x = 0; x < width; ++x) frame.pixels.push_back(0x100000 | (y << 8) | x);
  }
  return frame;
}

SpriteFile OneAction(std::vector<SpriteFileFrame> frames, const char* name = "walk", int32_t key = 0) {
  SpriteFile file;
  file.actions.push_back({name, key, std::move(frames)});
  return file;
}

// A 32-bit surface with a margin around the 640 x 480 region handed to DrawFrame, so that a
// write outside the region shows.
class Surface32 {
 public:
  static constexpr int kMargin = 8;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kStride = kWidth + 2 * kMargin;
  static constexpr uint32_t kUntouched = 0xDEADBEEF;

  Surface32() : pixels_(size_t{kStride} * (kHeight + 2 * kMargin), kUntouched) {}

  // Points into pixels_, so the surface must outlive the buffer. The first pointer skips 8 rows
  // and 8 columns of margin, the second lies kHeight rows further on, and the row pitch is in
  // bytes: 656 pixels * 4 = 2624.
  SurfaceBuffer Buffer() {
    uint8_t* first = reinterpret_cast<uint8_t*>(&pixels_[size_t{kMargin} * kStride + kMargin]);
    return SurfaceBuffer{first, first + size_t{kHeight} * kStride * 4, kStride * 4, kHeight, kWidth, 32};
  }
  // Pixel at region coordinates, which may reach into the margin.
  uint32_t At(int x, int y) const { return pixels_[size_t(y + kMargin) * kStride + (x + kMargin)]; }
  // Overwrites the margin as well, so after this call kUntouched no longer marks unwritten pixels.
  void Fill(uint32_t v) { std::fill(pixels_.begin(), pixels_.end(), v); }

 private:
  std::vector<uint32_t> pixels_;
};

class SpriteDrawTest : public testing::Test {
 protected:
  void SetUp() override { g_bitsPerPixel = 32; }
  // Some tests switch to 16-bit, and the depth is a global that would otherwise carry over into
  // later tests.
  void TearDown() override { g_bitsPerPixel = 32; }
};

struct GeometryCase {
  const char* label;
  int32_t x, y;
  int16_t offsetX, offsetY;
  bool hasClip;
  RECT clip;
  // Expected visible rectangle in region coordinates (right, bottom exclusive) and the image
  // pixel drawn at its top-left.
  int left, top, right, bottom, imageX, imageY;
};

// The image's top-left is the position minus the anchor plus the frame offset: (300, 200) with
// anchor (20, 30) gives (280, 170), and offset (5, -3) moves that to (285, 167). The clip
// rectangle is in image coordinates, so {5, 6, 15, 20} shows columns 285 to 294 and rows 176 to
// 189. DrawFrame returns true even when nothing is visible.
TEST_F(SpriteDrawTest, DrawsTheVisiblePartOnly) {
  const GeometryCase cases[] = {
      {"ClippedLeft", 10, 100, 0, 0, false, {}, 0, 70, 30, 100, 10, 0},
      {"Inside", 300, 200, 0, 0, false, {}, 280, 170, 320, 200, 0, 0},
      {"Offsets", 300, 200, 5, -3, false, {}, 285, 167, 325, 197, 0, 0},
      {"BottomRight", 650, 490, 0, 0, false, {}, 630, 460, 640, 480, 0, 0},
      {"EndsAtLeftEdge", -20, 100, 0, 0, false, {}, 0, 0, 0, 0, 0, 0},
      {"StartsAtRightEdge", 660, 100, 0, 0, false, {}, 0, 0, 0, 0, 0, 0},
      {"EndsAtTopEdge", 100, 0, 0, 0, false, {}, 0, 0, 0, 0, 0, 0},
      {"StartsAtBottomEdge", 100, 510, 0, 0, false, {}, 0, 0, 0, 0, 0, 0},
      {"FarAway", 2000000000, -2000000000, 0, 0, false, {}, 0, 0, 0, 0, 0, 0},
      {"Clip", 300, 200, 0, 0, true, {5, 6, 15, 20}, 285, 176, 295, 190, 5, 6},
      {"ClipOutsideImage", 300, 200, 0, 0, true, {-50, -50, 500, 500}, 280, 170, 320, 200, 0, 0},
      {"ClipInverted", 300, 200, 0, 0, true, {30, 20, 10, 5}, 0, 0, 0, 0, 0, 0},
  };
  // An expected rectangle of all zeros has no inside, so those cases require the whole surface to
  // stay untouched.
  for (const GeometryCase& c : cases) {
    SpriteFileFrame frame = Frame(40, 30, 20, 30);
    frame.offsetX = c.offsetX;
    frame.offsetY = c.offsetY;
    const auto sprite = Load(OneAction({frame}));
    Surface32 surface;
    EXPECT_TRUE(sprite->DrawFrame(surface.Buffer(), "walk", 0, c.x, c.y, c.hasClip ? &c.clip : nullptr,
                                  nullptr))
        << c.label;
    int wrong = 0;
    for (int y = -Surface32::kMargin; y < Surface32::kHeight + Surface32::kMargin; ++y) {
      for (int x = -Surface32::kMargin; x < Surface32::kWidth + Surface32::kMargin; ++x) {
        const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        // Wraps to a huge value for pixels left of or above the rectangle, which does no harm
        // because it is used only when inside is true.
        const uint32_t ix = static_cast<uint32_t>(x - c.left + c.imageX);
        const uint32_t iy = static_cast<uint32_t>(y - c.top + c.imageY);
        const uint32_t expected = inside ? (0x100000 | (iy << 8) | ix) : Surface32::kUntouched;
        // Mismatches are counted in full but only the first three per case are reported, so one
        // misplaced image does not print thousands of failures.
        if (surface.At(x, y) != expected && ++wrong <= 3) {
          ADD_FAILURE() << c.label << " at (" << x << ", " << y << "): " << std::hex << surface.At(x, y)
                        << " instead of " << expected;
        }
      }
    }
  }
}

TEST_F(SpriteDrawTest, UnknownActionOrNoFramesIsFalse) {
  SpriteFile file = OneAction({Frame(2, 2, 0, 0)});
  file.actions.push_back({"empty", 0, {}});
  const auto sprite = Load(file);
  Surface32 surface;
  EXPECT_FALSE(sprite->DrawFrame(surface.Buffer(), "run", 0, 0, 0, nullptr, nullptr));
  // The name exists but only with key 0, so a lookup by name alone would wrongly draw here.
  EXPECT_FALSE(sprite->DrawFrame(surface.Buffer(), "walk", 1, 0, 0, nullptr, nullptr));
  EXPECT_FALSE(sprite->DrawFrame(surface.Buffer(), "empty", 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(surface.At(0, 0), Surface32::kUntouched);
}

TEST_F(SpriteDrawTest, FrameWithoutPixelsDrawsNothing) {
  SpriteFileFrame frame = Frame(4, 4, 0, 0);
  frame.hasPixels = false;
  const auto sprite = Load(OneAction({frame}));
  Surface32 surface;
  // The action and its frame exist, so the call succeeds; true does not mean that pixels were
  // written.
  EXPECT_TRUE(sprite->DrawFrame(surface.Buffer(), "walk", 0, 2, 2, nullptr, nullptr));
  EXPECT_EQ(surface.At(2, 2), Surface32::kUntouched);
}

TEST_F(SpriteDrawTest, PixelsLoadedAtAnotherDepthAreNotDrawn) {
  const auto sprite = Load(OneAction({Frame(4, 4, 0, 0)}));  // loaded at 32-bit
  g_bitsPerPixel = 16;
  std::vector<uint16_t> pixels(64, 0x1234);
  SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 16, 8, 8, 16};
  EXPECT_TRUE(sprite->DrawFrame(buffer, "walk", 0, 0, 0, nullptr, nullptr));
  for (uint16_t p : pixels) EXPECT_EQ(p, 0x1234);
}

TEST_F(SpriteDrawTest, ColourKeyIsConvertedPerDepth) {
  // colorKey: red 0xFF, green 0, blue 0x80 (red in the low byte).
  SpriteFileFrame frame;
  frame.width = 3;
  frame.height = 1;
  frame.colorKey = 0x008000FF;
  frame.hasPixels = true;
  // At 16-bit blue loses its low three bits: 0x80 and 0x84 both shift down to 0x10, so the second
  // pixel matches the key there but not at 32-bit.
  frame.pixels = {0xFF0080, 0xFF0084, 0x123456};
  const auto sprite32 = Load(OneAction({frame}));
  Surface32 surface;
  sprite32->DrawFrame(surface.Buffer(), "walk", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(surface.At(0, 0), Surface32::kUntouched);  // 0x00FF0080 is the key
  EXPECT_EQ(surface.At(1, 0), 0x00FF0084u);
  EXPECT_EQ(surface.At(2, 0), 0x00123456u);

  // At 16-bit the key is 5-6-5, so a colour differing only in dropped low bits is keyed too.
  g_bitsPerPixel = 16;
  // Loaded again because sprite32 holds pixels converted for 32-bit, which are not drawn at this
  // depth.
  const auto sprite16 = Load(OneAction({frame}));
  std::vector<uint16_t> pixels(4, 0x1111);
  SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 8, 1, 4, 16};
  sprite16->DrawFrame(buffer, "walk", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(pixels[0], 0x1111);
  EXPECT_EQ(pixels[1], 0x1111);
  EXPECT_EQ(pixels[2], PackRgb565(0x123456));
  EXPECT_EQ(pixels[3], 0x1111);
}

// The key handed to the blitter, whole: at 16-bit the upper half repeats bit 15.
TEST(ScreenColorKey, PerDepth) {
  // At 32-bit, red and blue swap places: 0xAB123456 has red 0x56, green 0x34 and blue 0x12, giving
  // 0x00563412. At 16-bit, full red packs to 0xF800, whose bit 15 fills the upper half with ones,
  // while full green, 0x07E0, leaves it zero.
  const struct {
    uint32_t colorKey;  // red in the low byte
    uint8_t depth;
    uint32_t key;
  } cases[] = {
      {0x008000FF, 32, 0x00FF0080},
      {0xAB123456, 32, 0x00563412},  // the top byte is not a channel
      {0x000000FF, 16, 0xFFFFF800},
      {0x0000FF00, 16, 0x000007E0},
      {0x00FF0000, 16, 0x0000001F},
      {0x00FFFFFF, 16, 0xFFFFFFFF},
      {0x00070307, 16, 0x00000000},  // only dropped low bits
      {0x000000FF, 8, 0xFFFFF800},   // any depth but 32 is 5-6-5
  };
  for (const auto& c : cases) {
    // The depth is widened to int for the message because a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(ScreenColorKey(c.colorKey, c.depth), c.key)
        << std::hex << c.colorKey << " at depth " << std::dec << int{c.depth};
  }
}

// The key handed to the blitter is 0xFFFFF800 here while the stored pixel is 0xF800, so the match
// must hold despite the filled upper half. The blue pixel shows that the row is still drawn.
TEST_F(SpriteDrawTest, RedKeyAt16BitWithTopBitSet) {
  g_bitsPerPixel = 16;
  SpriteFileFrame frame;
  frame.width = 2;
  frame.height = 1;
  frame.colorKey = 0x000000FF;  // red only: 0xF800
  frame.hasPixels = true;
  frame.pixels = {0xFF0000, 0x0000FF};
  const auto sprite = Load(OneAction({frame}));
  std::vector<uint16_t> pixels(2, 0x2222);
  SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 4, 1, 2, 16};
  sprite->DrawFrame(buffer, "walk", 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(pixels[0], 0x2222);
  EXPECT_EQ(pixels[1], 0x001F);
}

// The half result is the mean of source and destination per channel: green (128 + 64) / 2 = 96 or
// 0x60, blue (0 + 96) / 2 = 48 or 0x30, and red 143.5, expected as 0x90.
struct FlagCase {
  const char* label;
  uint32_t flags;
  std::vector<uint8_t> plane;
  uint32_t expected;  // over destination 0x00204060 with source 0x00FF8000
};

// Only bit 0 selects blending, so flags 2 copies and 3 blends. The plane needs one byte per pixel,
// four for this 2 x 2 frame; with three bytes the result is the same half blend as with no plane.
TEST_F(SpriteDrawTest, FlagsBitZeroChoosesTheTranslucentEntry) {
  const FlagCase cases[] = {
      {"Copy", 0, {}, 0x00FF8000},
      {"OtherBitsCopy", 2, {}, 0x00FF8000},
      {"CopyIgnoresPlane", 2, {0, 0, 0, 0}, 0x00FF8000},
      {"HalfWithoutPlane", 1, {}, 0x00906030},
      {"OpaquePlane", 1, {255, 255, 255, 255}, 0x00FF8000},
      {"ClearPlane", 1, {0, 0, 0, 0}, 0x00204060},
      {"ShortPlaneIsHalf", 3, {255, 255, 255}, 0x00906030},
  };
  for (const FlagCase& c : cases) {
    SpriteFileFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.flags = c.flags;
    // White never equals the source colour, so keying cannot hide a pixel and be mistaken for full
    // transparency.
    frame.colorKey = 0x00FFFFFF;
    frame.hasPixels = true;
    frame.pixels.assign(4, 0xFF8000);
    frame.plane = c.plane;
    const auto sprite = Load(OneAction({frame}));
    Surface32 surface;
    surface.Fill(0x00204060);
    sprite->DrawFrame(surface.Buffer(), "walk", 0, 1, 1, nullptr, nullptr);
    EXPECT_EQ(surface.At(1, 1), c.expected) << c.label;
    EXPECT_EQ(surface.At(2, 2), c.expected) << c.label;
    EXPECT_EQ(surface.At(3, 3), 0x00204060u) << c.label;
  }
}

TEST_F(SpriteDrawTest, PlaneFollowsTheVisiblePart) {
  // Left half of the plane opaque, right half clear: drawn half off the left edge, the
  // visible columns must take their opacity from the plane's matching columns.
  SpriteFileFrame frame;
  frame.width = 4;
  frame.height = 1;
  frame.flags = 1;
  frame.colorKey = 0x00FFFFFF;
  frame.hasPixels = true;
  frame.pixels.assign(4, 0x0000FF);
  frame.plane = {255, 255, 0, 0};
  const auto sprite = Load(OneAction({frame}));
  Surface32 surface;
  surface.Fill(0);
  // Image columns 1, 2 and 3 land on surface columns 0, 1 and 2 with plane values 255, 0 and 0. If
  // the plane were read from its start instead, column 1 would take 255 and turn blue.
  sprite->DrawFrame(surface.Buffer(), "walk", 0, -1, 0, nullptr, nullptr);
  EXPECT_EQ(surface.At(0, 0), 0x0000FFu);
  EXPECT_EQ(surface.At(1, 0), 0u);
  EXPECT_EQ(surface.At(2, 0), 0u);
}

// An action is found by its exact, case-sensitive name together with its key. GetFrame gives the
// first frame without an Animation; with one, it attaches the action's timing while attachPending
// is set and afterwards follows the Animation's own frame.
TEST_F(SpriteDrawTest, LookupAndAttach) {
  SpriteFile file = OneAction({Frame(1, 1, 0, 0)}, "walk", 1);
  file.actions.push_back({"walk", 2, {Frame(1, 1, 0, 0), Frame(2, 1, 0, 0), Frame(3, 1, 0, 0)}});
  file.actions.push_back({"Walk", 2, {Frame(9, 1, 0, 0)}});
  file.actions.push_back({"empty", 0, {}});
  const auto sprite = Load(file);
  EXPECT_EQ(sprite->FindAction("walk", 1), 0);
  EXPECT_EQ(sprite->FindAction("walk", 2), 1);  // the name matches action 0, the key does not
  EXPECT_EQ(sprite->FindAction("Walk", 2), 2);
  EXPECT_EQ(sprite->FindAction("walk", 3), -1);
  EXPECT_EQ(sprite->FindAction("wal", 1), -1);
  EXPECT_EQ(Sprite().FindAction("walk", 1), -1);

  EXPECT_EQ(sprite->GetFrame("walk", 2, nullptr), &sprite->actions[1].frames[0]);
  EXPECT_EQ(sprite->GetFrame("empty", 0, nullptr), nullptr);
  EXPECT_EQ(sprite->GetFrame("none", 0, nullptr), nullptr);

  Animation animation;
  animation.frameIndex = 2;
  // The first use attaches, which resets the stale index 2 to frame 0. The timing pointer then
  // refers into the sprite's actions, so the sprite must outlive the Animation.
  EXPECT_EQ(sprite->GetFrame("walk", 2, &animation), &sprite->actions[1].frames[0]);
  EXPECT_EQ(animation.timing, &sprite->actions[1].timing);
  EXPECT_FALSE(animation.attachPending);
  animation.frameIndex = 1;
  EXPECT_EQ(sprite->GetFrame("walk", 2, &animation), &sprite->actions[1].frames[1]);
  EXPECT_EQ(animation.CurrentFrame(), 1);  // no re-attach
  // Drawing another action with the same Animation: past its end shows its last frame.
  animation.frameIndex = 2;
  // This action has one frame, so index 2 is limited to 0 for the lookup, while the Animation
  // stays attached to the other action's timing.
  EXPECT_EQ(sprite->GetFrame("walk", 1, &animation), &sprite->actions[0].frames[0]);
  EXPECT_EQ(animation.timing, &sprite->actions[1].timing);
}

}  // namespace
