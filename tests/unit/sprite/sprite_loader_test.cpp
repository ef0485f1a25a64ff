/*
 * Checks how Sprite::LoadSprite turns a sprite file into actions, frames and converted pixels, and
 * how it refuses files it cannot use. A test typically describes a sprite as a SpriteFile, encodes
 * it with EncodeSpriteFile, patches or cuts the bytes where needed, writes them to the working
 * folder and loads them back. The global g_bitsPerPixel selects the depth of the loaded pixels, so
 * the fixture sets it around each of its tests. Damaged files make the load return false, while a
 * wrong magic ends the process and is therefore tested in a child process.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "content/sprite_writer.h"
#include "sprite/frame_globals.h"
#include "sprite/sprite.h"
#include "sprite/sprite_file_extent.h"
#include "tests/unit/sprite/test_files.h"

namespace {

// Byte positions in a file with one action whose first frame is the one under test.
constexpr size_t kFirstFrame = 16 + 41;
// A frame has 32 bytes before its pixels, so the first pixel is at 16 + 41 + 32 = 89. This holds
// for the first frame of the first action, whatever follows it.
constexpr size_t kFirstPixel = kFirstFrame + 32;

// Returns the first pixel as an integer. Only 2 or 4 bytes are copied into the zeroed value, so at
// 16 bits the upper half reads as zero on a little-endian machine. The frame must have pixels.
uint32_t StoredPixel(const SpriteFrame& frame, int bitsPerPixel) {
  uint32_t v = 0;
  std::memcpy(&v, frame.pixels.get(), bitsPerPixel / 8);
  return v;
}

// The smallest sprite with a pixel: one action, one 1 x 1 frame, no plane and no extra bytes, so
// that kFirstFrame and kFirstPixel point at the fields the tests patch.
SpriteFile OnePixelSprite(uint8_t pixelFormat) {
  SpriteFileFrame frame;
  frame.width = 1;
  frame.height = 1;
  frame.hasPixels = true;
  frame.pixels = {0};
  SpriteFileAction action;
  action.name = "walk";
  action.frames = {frame};
  SpriteFile sprite;
  sprite.pixelFormat = pixelFormat;
  sprite.actions = {action};
  return sprite;
}

// A sprite with every kind of block: both actions, a frame without pixels, plane, extra.
SpriteFile RichSprite(uint8_t pixelFormat) {
  // The values are chosen to expose misread fields: negative anchor, offset and direction key show
  // a lost sign, and the second frame's two plane bytes do not match its 8 x 8 size, so a plane
  // length must come from its own field.
  SpriteFile sprite;
  sprite.headerValue = 0xA1B2C3D4;
  sprite.pixelFormat = pixelFormat;
  sprite.headerByte = 0x5A;
  SpriteFileFrame pixels;
  pixels.delay = 100;
  pixels.colorKey = 0x00FF00FF;
  pixels.flags = 3;
  pixels.anchorX = -5;
  pixels.anchorY = 7;
  pixels.offsetX = -300;
  pixels.offsetY = 12;
  pixels.reserved1 = 0xBEEF;
  pixels.reserved2 = 0x1234;
  pixels.width = 3;
  pixels.height = 2;
  pixels.hasPixels = true;
  pixels.pixels = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  pixels.plane = {0, 50, 100, 150, 200, 255};
  pixels.extra = {9, 8, 7};
  SpriteFileFrame empty;
  empty.delay = 40;
  empty.width = 8;
  empty.height = 8;
  empty.plane = {1, 2};
  SpriteFileAction walk{"walk", 3, {pixels, empty}};
  SpriteFileAction none{"idle", -1, {}};
  sprite.actions = {walk, none};
  return sprite;
}

class SpriteLoaderTest : public testing::Test {
 protected:
  // The depth is process-wide. It is set before and put back after each test, because some tests
  // leave it at 16 or at a depth the loader refuses.
  void SetUp() override { g_bitsPerPixel = 32; }
  void TearDown() override { g_bitsPerPixel = 32; }
};

// With no actions the array stays null instead of being an empty allocation.
TEST_F(SpriteLoaderTest, HeaderOnlyLoadsWithoutActions) {
  WriteBytes("empty.spr", EncodeSpriteFile(SpriteFile{}));
  Sprite sprite;
  EXPECT_TRUE(sprite.LoadSprite("empty.spr"));
  EXPECT_EQ(sprite.actionCount, 0);
  EXPECT_EQ(sprite.actions, nullptr);
}

TEST_F(SpriteLoaderTest, MissingFileFails) {
  std::remove("missing.spr");
  Sprite sprite;
  EXPECT_FALSE(sprite.LoadSprite("missing.spr"));
  EXPECT_EQ(sprite.actionCount, 0);
}

// A sprite is read as far as its records reach: the extent agrees with the file's own size
// whether the bytes come at once or a few at a time, and a sprite followed by gigabytes (a
// sparse file), or gigabytes without the magic, cost what the sprite costs.
TEST_F(SpriteLoaderTest, ASpriteIsReadAsFarAsItsRecordsReach) {
  for (const SpriteFile& file : {RichSprite(0), RichSprite(1), OnePixelSprite(1), SpriteFile{}}) {
    const std::vector<uint8_t> bytes = EncodeSpriteFile(file);
    // Everything at once, then as little as the extent asks for, then in steps of at least seven
    // bytes, so that reads end in the middle of fields.
    for (const size_t step : {bytes.size(), size_t{1}, size_t{7}}) {
      SpriteFileExtent extent;
      size_t have = 0;
      for (;;) {
        // Wanted is given the bytes read so far and answers with the total length needed; the walk
        // is over once that is no more than what is there. The same extent object is kept from
        // call to call.
        const uint64_t wanted = extent.Wanted(bytes.data(), have);
        if (wanted <= have) break;
        have = std::min<size_t>(bytes.size(), std::max<uint64_t>(wanted, have + step));
      }
      EXPECT_EQ(have, bytes.size()) << step;
      // With the whole file read in one step the check above says little; this one shows that the
      // extent itself ends exactly at the last record.
      EXPECT_EQ(extent.Wanted(bytes.data(), have), bytes.size()) << step;
    }
  }
  WriteBytes("tail.spr", EncodeSpriteFile(RichSprite(1)));
  // Lengthening the file leaves a hole that reads as zeros. The load must still succeed, as the
  // bytes after the last record do not belong to the sprite.
  std::filesystem::resize_file("tail.spr", uint64_t{4} << 30);
  Sprite sprite;
  EXPECT_TRUE(sprite.LoadSprite("tail.spr"));
  EXPECT_EQ(sprite.actionCount, 2);
  std::filesystem::remove("tail.spr");

  // A frame whose pixels the loader refuses (more than 31 bits of them once converted) ends
  // the walk before them: refused at once, not after reading gigabytes.
  // A 32767 x 32767 frame with pixels (the width and height close the frame's fixed fields).
  std::vector<uint8_t> head = EncodeSpriteFile(OnePixelSprite(1));
  // Writes 0x7FFF, low byte first, into the width at offset 24 of the frame and the height at
  // offset 26.
  for (const size_t at : {kFirstPixel - 8, kFirstPixel - 6}) {
    head[at] = 0xFF;
    head[at + 1] = 0x7F;
  }
  head.resize(kFirstPixel);
  for (const uint8_t bits : {uint8_t{16}, uint8_t{32}}) {
    // The image has 32767 * 32767 = 1073676289 pixels. At 2 bytes each that is 2147352578, just
    // under 2^31, so the walk goes on to the 3-byte file pixels and the 4-byte plane size after
    // them; at 4 bytes each it is too large. The ull keeps the expected sum out of 32-bit
    // arithmetic.
    SpriteFileExtent extent(bits);
    // 32 bits: 4 GiB once converted, refused, so nothing past the frame's start is wanted.
    EXPECT_EQ(extent.Wanted(head.data(), head.size()), bits == 32 ? kFirstFrame : kFirstPixel + 32767ull * 32767 * 3 + 4)
        << int{bits};
  }
  head.resize(kFirstPixel);
  WriteBytes("huge.spr", head);
  // The file is now long enough for the 3221028867 bytes of pixels, so the refusal comes from the
  // converted size and not from missing data.
  std::filesystem::resize_file("huge.spr", uint64_t{4} << 30);
  Sprite refused;
  std::string failure;
  EXPECT_FALSE(refused.LoadSprite("huge.spr", &failure));
  EXPECT_EQ(failure, "damaged (not a sprite file the client can load)");
  std::filesystem::remove("huge.spr");

  // Without the magic only its first block is read: a wrong magic is fatal as before.
  WriteBytes("zeros.spr", {});
  std::filesystem::resize_file("zeros.spr", uint64_t{4} << 30);
  SpriteFileExtent noMagic;
  std::vector<uint8_t> zeros(64, 0);
  EXPECT_EQ(noMagic.Wanted(zeros.data(), zeros.size()), zeros.size());
  // The statement runs in a child process. Exit code 3 marks a LoadSprite that returned, which the
  // expected code 1 tells apart from the fatal error.
  EXPECT_EXIT(
      {
        Sprite zero;
        zero.LoadSprite("zeros.spr");
        std::exit(3);
      },
      testing::ExitedWithCode(1), "LoadSprite\\(SPRITE_ID wrong\\) failed\\.");
  std::filesystem::remove("zeros.spr");
  // The child shares the working folder, so the log line it wrote has to be removed here.
  std::remove("ErrLog.txt");
}

// One pixel as it lies in the file and the value expected in memory at each depth. Format 0 is two
// bytes, high byte first, with 5, 6 and 5 bits of red, green and blue; format 1 is three bytes in
// the order blue, green, red.
struct ConversionCase {
  uint8_t pixelFormat;
  std::vector<uint8_t> fileBytes;
  uint32_t stored16;
  uint32_t stored32;
};

// Widening from format 0 leaves the low bits zero: 07 E0 is full green, 63, and becomes 0xFC, not
// 0xFF. Narrowing drops them: 12 34 56 has red 0x56, green 0x34 and blue 0x12, which give 0x5000 +
// 0x01A0 + 0x0002 = 0x51A2.
TEST_F(SpriteLoaderTest, ConvertsPixelsAsTheTableSays) {
  const ConversionCase cases[] = {
      {0, {0xF8, 0x00}, 0xF800, 0x00F80000},
      {0, {0x07, 0xE0}, 0x07E0, 0x0000FC00},
      {0, {0xFF, 0xFF}, 0xFFFF, 0x00F8FCF8},
      {0, {0x00, 0x1F}, 0x001F, 0x000000F8},
      {1, {0x12, 0x34, 0x56}, 0x51A2, 0x00563412},
      {1, {0xFF, 0x00, 0x00}, 0x001F, 0x000000FF},
      {1, {0x07, 0x03, 0x07}, 0x0000, 0x00070307},
  };
  for (const ConversionCase& c : cases) {
    std::vector<uint8_t> bytes = EncodeSpriteFile(OnePixelSprite(c.pixelFormat));
    // The pixel bytes are put in by hand, so the expected values do not depend on how the writer
    // packs a colour.
    std::copy(c.fileBytes.begin(), c.fileBytes.end(), bytes.begin() + kFirstPixel);
    WriteBytes("pixel.spr", bytes);
    for (int depth : {16, 32}) {
      g_bitsPerPixel = static_cast<uint8_t>(depth);
      Sprite sprite;
      ASSERT_TRUE(sprite.LoadSprite("pixel.spr"));
      const SpriteFrame& frame = sprite.actions[0].frames[0];
      ASSERT_EQ(frame.pixelBytes, depth / 8);
      EXPECT_EQ(StoredPixel(frame, depth), depth == 16 ? c.stored16 : c.stored32)
          << "format " << int{c.pixelFormat} << " byte0 " << int{c.fileBytes[0]} << " depth " << depth;
    }
  }
}

// Wide frames run the conversion's vector loops and their tails; every pixel is checked
// against the table's formulas.
TEST_F(SpriteLoaderTest, ConvertsEveryPixelOfWideFrames) {
  std::mt19937 random(99);
  for (uint8_t format : {0, 1}) {
    SpriteFile file = OnePixelSprite(format);
    // A reference into the file description; its pixels later serve as the source of the expected
    // values.
    SpriteFileFrame& frame = file.actions[0].frames[0];
    // 37 * 13 = 481 pixels is an odd number, so a loop taking an even number of pixels at a time
    // has some left over.
    frame.width = 37;
    frame.height = 13;
    frame.pixels.clear();
    for (int i = 0; i < 37 * 13; ++i) frame.pixels.push_back(random() & 0xFFFFFF);
    WriteBytes("wide.spr", EncodeSpriteFile(file));
    for (int depth : {16, 32}) {
      g_bitsPerPixel = static_cast<uint8_t>(depth);
      Sprite sprite;
      ASSERT_TRUE(sprite.LoadSprite("wide.spr"));
      const SpriteFrame& loaded = sprite.actions[0].frames[0];
      ASSERT_EQ(loaded.pixelBytes, 37 * 13 * depth / 8);
      for (int i = 0; i < 37 * 13; ++i) {
        const uint32_t rgb = frame.pixels[i];
        const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        uint32_t expected;
        // At 16 bits both formats lead to the same value, since packing to 5, 6 and 5 bits loses
        // the same low bits whether the writer or the loader does it.
        if (depth == 16) {
          expected = ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
        } else if (format == 1) {
          expected = rgb;
        } else {
          // A format 0 file no longer holds the low bits, so they are expected as zeros even at 32
          // bits.
          expected = ((r & 0xF8) << 16) | ((g & 0xFC) << 8) | (b & 0xF8);
        }
        uint32_t stored = 0;
        std::memcpy(&stored, loaded.pixels.get() + i * depth / 8, depth / 8);
        ASSERT_EQ(stored, expected) << "pixel " << i << " format " << int{format} << " depth " << depth;
      }
    }
  }
}

// Checks the writer apart from the loader, since a mistake shared by both would cancel out in a
// round trip. Format 1 puts the low byte first, so 0x563412 becomes 12 34 56; format 0 packs
// 0x00FC00 to 0x07E0 and puts the high byte first.
TEST_F(SpriteLoaderTest, WriterEncodesBothPixelFormats) {
  SpriteFile sprite = OnePixelSprite(1);
  sprite.actions[0].frames[0].pixels = {0x563412};
  std::vector<uint8_t> bytes = EncodeSpriteFile(sprite);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFirstPixel, bytes.begin() + kFirstPixel + 3),
            (std::vector<uint8_t>{0x12, 0x34, 0x56}));
  sprite.pixelFormat = 0;
  sprite.actions[0].frames[0].pixels = {0x00FC00};
  bytes = EncodeSpriteFile(sprite);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kFirstPixel, bytes.begin() + kFirstPixel + 2),
            (std::vector<uint8_t>{0x07, 0xE0}));
}

TEST_F(SpriteLoaderTest, ReadsEveryField) {
  for (uint8_t format : {0, 1}) {
    WriteBytes("rich.spr", EncodeSpriteFile(RichSprite(format)));
    Sprite sprite;
    ASSERT_TRUE(sprite.LoadSprite("rich.spr"));
    EXPECT_EQ(sprite.headerValue, 0xA1B2C3D4u);
    EXPECT_EQ(sprite.pixelFormat, format);
    EXPECT_EQ(sprite.headerByte, 0x5A);
    ASSERT_EQ(sprite.actionCount, 2);
    const SpriteAction& walk = sprite.actions[0];
    EXPECT_STREQ(walk.name, "walk");
    EXPECT_EQ(walk.directionKey, 3);
    ASSERT_EQ(walk.frameCount, 2);
    EXPECT_EQ(walk.timing.frameCount, 2);
    // The timing holds the frame delays a second time, as floats in frame order.
    EXPECT_EQ(walk.timing.delays[0], 100.0f);
    EXPECT_EQ(walk.timing.delays[1], 40.0f);

    const SpriteFrame& f = walk.frames[0];
    EXPECT_EQ(f.delay, 100);
    EXPECT_EQ(f.colorKey, 0x00FF00FFu);
    EXPECT_EQ(f.flags, 3u);
    EXPECT_EQ(f.anchorX, -5);
    EXPECT_EQ(f.anchorY, 7);
    EXPECT_EQ(f.offsetX, -300);
    EXPECT_EQ(f.offsetY, 12);
    EXPECT_EQ(f.reserved1, 0xBEEF);
    EXPECT_EQ(f.reserved2, 0x1234);
    EXPECT_EQ(f.width, 3);
    EXPECT_EQ(f.height, 2);
    // Counts converted bytes, 4 a pixel at this depth, so it is 24 for both file formats.
    ASSERT_EQ(f.pixelBytes, 3 * 2 * 4);
    EXPECT_EQ(StoredPixel(f, 32), 0u);
    uint32_t last;
    std::memcpy(&last, f.pixels.get() + 20, 4);
    // The sixth pixel starts at byte 5 * 4 = 20. Its grey 0x808080 has no bits that format 0
    // drops, so both masks give the same value.
    EXPECT_EQ(last, 0x00808080u & (format == 0 ? 0x00F8FCF8u : 0x00FFFFFFu));
    ASSERT_EQ(f.planeBytes, 6);
    EXPECT_EQ(std::vector<uint8_t>(f.plane.get(), f.plane.get() + 6),
              (std::vector<uint8_t>{0, 50, 100, 150, 200, 255}));
    ASSERT_EQ(f.extraBytes, 3);
    EXPECT_EQ(f.extra[2], 7);

    // No pixel data: the plane size follows the flag directly.
    const SpriteFrame& e = walk.frames[1];
    EXPECT_EQ(e.width, 8);
    EXPECT_EQ(e.pixelBytes, 0);
    EXPECT_EQ(e.pixels, nullptr);
    EXPECT_EQ(e.planeBytes, 2);
    EXPECT_EQ(e.plane[1], 2);
    EXPECT_EQ(e.extraBytes, 0);
    EXPECT_EQ(e.extra, nullptr);

    EXPECT_STREQ(sprite.actions[1].name, "idle");
    EXPECT_EQ(sprite.actions[1].directionKey, -1);
    EXPECT_EQ(sprite.actions[1].frameCount, 0);
  }
}

// The 40 bytes are the 32 in front of the pixels and the two 4-byte sizes of plane and extra.
// Adding a 5 x 3 frame must lengthen the file by 70 bytes in format 0 and by 85 in format 1.
TEST_F(SpriteLoaderTest, FrameOccupiesFortyBytesPlusPixels) {
  const std::pair<uint8_t, size_t> formatAndBytesPerPixel[] = {{0, 2}, {1, 3}};
  for (const auto& [format, bytesPerPixel] : formatAndBytesPerPixel) {
    SpriteFile sprite = OnePixelSprite(format);
    const size_t oneFrame = EncodeSpriteFile(sprite).size();
    SpriteFileFrame frame;
    frame.width = 5;
    frame.height = 3;
    frame.hasPixels = true;
    // The frame's pixel list is left empty; the size check below shows that the writer still
    // writes width * height pixels.
    sprite.actions[0].frames.push_back(frame);
    const std::vector<uint8_t> bytes = EncodeSpriteFile(sprite);
    EXPECT_EQ(bytes.size() - oneFrame, 40 + 5 * 3 * bytesPerPixel);
    WriteBytes("two.spr", bytes);
    Sprite loaded;
    ASSERT_TRUE(loaded.LoadSprite("two.spr"));
    EXPECT_EQ(loaded.actions[0].frames[1].pixelBytes, 5 * 3 * 4);
  }
}

TEST_F(SpriteLoaderTest, UnterminatedNameIsCutAt32Characters) {
  std::vector<uint8_t> bytes = EncodeSpriteFile(OnePixelSprite(1));
  // Fills the 33-byte name field completely, leaving no zero to end it; the loader has to end the
  // name itself.
  std::memset(bytes.data() + 16, 'x', 33);
  WriteBytes("name.spr", bytes);
  Sprite sprite;
  ASSERT_TRUE(sprite.LoadSprite("name.spr"));
  EXPECT_EQ(std::string(sprite.actions[0].name), std::string(32, 'x'));
}

// Free releases the pixels, plane and extra bytes but keeps the actions, frames, timing and the
// byte counts. A count above zero after Free therefore does not mean that its buffer exists.
TEST_F(SpriteLoaderTest, FreeReleasesDataAndKeepsSizes) {
  Sprite empty;
  empty.Free();
  EXPECT_EQ(empty.actionCount, 0);

  WriteBytes("rich.spr", EncodeSpriteFile(RichSprite(1)));
  Sprite sprite;
  ASSERT_TRUE(sprite.LoadSprite("rich.spr"));
  sprite.Free();
  ASSERT_EQ(sprite.actionCount, 2);
  ASSERT_EQ(sprite.actions[0].frameCount, 2);
  EXPECT_NE(sprite.actions[0].timing.delays, nullptr);
  const SpriteFrame& f = sprite.actions[0].frames[0];
  EXPECT_EQ(f.pixels, nullptr);
  EXPECT_EQ(f.plane, nullptr);
  EXPECT_EQ(f.extra, nullptr);
  EXPECT_EQ(f.pixelBytes, 24);
  EXPECT_EQ(f.planeBytes, 6);
  EXPECT_EQ(f.extraBytes, 3);
  sprite.Free();  // a second Free finds nothing left to release
}

// Little-endian patch of a 32-bit field.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  // Low byte first: 1000 is stored as E8 03 00 00. The four bytes from at must lie inside the
  // vector.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(SpriteLoaderTest, RefusesMalformedFiles) {
  // RichSprite(1): first frame 3 x 2 with 18 pixel bytes, plane 6, extra 3.
  const std::vector<uint8_t> good = EncodeSpriteFile(RichSprite(1));
  // The first frame's plane size is at 89 + 18 = 107. Its own 4 bytes and the 6 plane bytes
  // follow, which puts the extra size at 117.
  const size_t planeSize = kFirstPixel + 18;
  const size_t extraSize = planeSize + 4 + 6;
  struct Patch {
    const char* label;
    size_t at;
    uint32_t value;
    // Set for the pixel format, a single byte at offset 10; a 4-byte patch there would also
    // overwrite the action count at offset 12.
    bool byte;
  };
  const Patch patches[] = {
      {"negative action count", 12, 0xFFFFFFFF, false},
      {"action count beyond the file", 12, 1000, false},
      {"huge action count", 12, 0x7FFFFFFF, false},
      {"pixel format 2", 10, 2, true},
      {"pixel format 255", 10, 255, true},
      {"negative frame count", 16 + 37, 0x80000000, false},
      {"frame count beyond the file", 16 + 37, 100, false},
      {"image beyond the file", kFirstFrame + 24, 0xFFFFFFFF, false},  // 65535 x 65535
      {"negative plane size", planeSize, 0xFFFFFFFE, false},
      {"plane beyond the file", planeSize, 100000, false},
      {"negative extra size", extraSize, 0x80000000, false},
      {"extra beyond the file", extraSize, static_cast<uint32_t>(good.size()), false},
  };
  for (const Patch& p : patches) {
    // Each patch starts from the good file, so one wrong field alone has to cause the refusal.
    std::vector<uint8_t> bytes = good;
    if (p.byte) {
      bytes[p.at] = static_cast<uint8_t>(p.value);
    } else {
      Put32(bytes, p.at, p.value);
    }
    WriteBytes("bad.spr", bytes);
    Sprite sprite;
    EXPECT_FALSE(sprite.LoadSprite("bad.spr")) << p.label;
    // A failed load must not leave a partly filled sprite, even when the damage lies behind an
    // action or frame that could be read.
    EXPECT_EQ(sprite.actionCount, 0) << p.label;
    EXPECT_EQ(sprite.actions, nullptr) << p.label;
  }
}

TEST_F(SpriteLoaderTest, RefusesEveryTruncation) {
  for (uint8_t format : {0, 1}) {
    const std::vector<uint8_t> good = EncodeSpriteFile(RichSprite(format));
    // Starts at 6, the length of the magic: a shorter file counts as a wrong magic and would end
    // the test process instead of returning false.
    for (size_t size = 6; size < good.size(); ++size) {
      WriteBytes("cut.spr", std::vector<uint8_t>(good.begin(), good.begin() + size));
      Sprite sprite;
      EXPECT_FALSE(sprite.LoadSprite("cut.spr")) << size << " of " << good.size();
      EXPECT_EQ(sprite.actionCount, 0);
    }
  }
}

// The file itself is good, so the depth alone causes the refusal, and it is an ordinary false, not
// a fatal error.
TEST_F(SpriteLoaderTest, RefusesUnsupportedDepth) {
  WriteBytes("rich.spr", EncodeSpriteFile(RichSprite(1)));
  for (uint8_t depth : {0, 8, 24, 64}) {
    g_bitsPerPixel = depth;
    Sprite sprite;
    EXPECT_FALSE(sprite.LoadSprite("rich.spr")) << int{depth};
  }
}

class WrongMagicTest : public testing::TestWithParam<std::vector<uint8_t>> {};

TEST_P(WrongMagicTest, LogsAndEndsWithExitCodeOne) {
  // The log is opened for appending, so a line left from before would break the exact comparison
  // below.
  std::remove("ErrLog.txt");
  WriteBytes("magic.spr", GetParam());
  EXPECT_EXIT(
      {
        Sprite sprite;
        sprite.LoadSprite("magic.spr");
        std::exit(3);  // not reached when the error is reported
      },
      testing::ExitedWithCode(1), "LoadSprite\\(SPRITE_ID wrong\\) failed\\.");
  // The child wrote the log in the shared working folder, so the parent can read it after the
  // child has ended.
  EXPECT_EQ(ReadText("ErrLog.txt"), "LoadSprite(SPRITE_ID wrong) failed.\n");
  std::remove("ErrLog.txt");
}

// A wrong last letter, the wrong case, a file shorter than the magic, and an empty file.
INSTANTIATE_TEST_SUITE_P(Files, WrongMagicTest,
                         testing::Values(std::vector<uint8_t>{'S', 'P', 'R', 'I', 'T', 'X', 0, 0, 0,
                                                              0, 1, 0, 0, 0, 0, 0},
                                         std::vector<uint8_t>{'s', 'p', 'r', 'i', 't', 'e', 0, 0},
                                         std::vector<uint8_t>{'S', 'P', 'R', 'I'},
                                         std::vector<uint8_t>{}),
                         [](const testing::TestParamInfo<std::vector<uint8_t>>& info) {
                           // The size is the test's name, and names must be unique within the
                           // suite; another file of 16, 8, 4 or 0 bytes would need a different
                           // naming.
                           return "Size" + std::to_string(info.param.size());
                         });

// A fatal error that cannot be logged (here ErrLog.txt is a folder; a read-only data folder
// does the same) still ends the process with 1, the line on stderr, and never goes on.
TEST(WrongMagic, UnwritableLogStillEndsWithExitCodeOneOnStderr) {
  // Removes a log file left by another test, since mkdir fails while the name is taken.
  std::remove("ErrLog.txt");
  ASSERT_EQ(mkdir("ErrLog.txt", 0755), 0);  // a folder cannot be opened for appending
  WriteBytes("magic.spr", {'S', 'P', 'R', 'I', 'T'});
  EXPECT_EXIT(
      {
        Sprite sprite;
        sprite.LoadSprite("magic.spr");
        std::exit(0);  // the old behaviour: carrying on as if nothing happened
      },
      testing::ExitedWithCode(1), "LoadSprite\\(SPRITE_ID wrong\\) failed\\.");
  rmdir("ErrLog.txt");
}

// A symlink named ErrLog.txt is not followed: its target stays as it was, and the line still
// reaches stderr with exit code 1.
TEST(WrongMagic, LogSymlinkIsNotFollowed) {
  // The name must be free for symlink to succeed.
  std::remove("ErrLog.txt");
  WriteBytes("elsewhere.txt", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(symlink("elsewhere.txt", "ErrLog.txt"), 0);
  WriteBytes("magic.spr", {'S', 'P', 'R', 'I', 'T'});
  EXPECT_EXIT(
      {
        Sprite sprite;
        sprite.LoadSprite("magic.spr");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "LoadSprite\\(SPRITE_ID wrong\\) failed\\.");
  EXPECT_EQ(ReadText("elsewhere.txt"), "keep");
  // Removes the link and not its target, which is why the target is removed separately.
  std::remove("ErrLog.txt");
  std::remove("elsewhere.txt");
}

}  // namespace
