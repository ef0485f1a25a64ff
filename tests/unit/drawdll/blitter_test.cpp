/*
 * Compares the blits of each available kernel set with the scalar one, and checks the pixel
 * arithmetic and the entry points against results worked out by hand. MakeScene fills a random
 * BlitScene, and RunBlit passes a copy of it to BlitRect. The scalar result is first checked for
 * untouched key pixels and guard bytes, then serves as the reference that the other results must
 * equal byte for byte. The remaining tests use small fixed buffers to check how sizes and depths
 * are handled and what a plane, or the lack of one, does to the blend.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "drawdll/blit_kernels.h"
#include "drawdll/blit_pixel.h"
#include "drawdll/drawdll.h"

namespace {

// Each colour channel is blended on its own and rounded to the nearest value. A weight of 255 must
// give the source exactly and 0 the destination exactly.
TEST(BlitPixel, BlendArithmetic) {
  struct Case {
    uint32_t s, d, alpha, blended32;
  };
  const Case cases[] = {
      {0x00FF8040, 0x00204060, 255, 0x00FF8040},
      {0x00FF8040, 0x00204060, 0, 0x00204060},
      {0x00FF0000, 0x00000000, 128, 0x00800000},  // 255 * 128 / 255 = 128
      {0x00FF0000, 0x00000000, 127, 0x007F0000},
      {0x00010000, 0x00000000, 127, 0x00000000},  // 0.498 rounds down
      {0x00010000, 0x00000000, 128, 0x00010000},  // 0.502 rounds up
      {0xFF000000, 0xFF000000, 200, 0x00000000},  // the top byte is not carried
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Blend32(c.s, c.d, c.alpha), c.blended32) << std::hex << c.s << " " << c.d << " " << c.alpha;
  }
  // By channel: (0xFF + 0x20) / 2 = 143.5, rounded up to 0x90; (0x80 + 0x40) / 2 = 0x60; (0x00 +
  // 0x60) / 2 = 0x30.
  EXPECT_EQ(Half32(0x00FF8000, 0x00204060), 0x00906030u);
  EXPECT_EQ(Half32(0x00010101, 0x00000000), 0x00010101u);  // halves round up
  EXPECT_EQ(Blend16(0xFFFF, 0x0000, 255), 0xFFFF);
  EXPECT_EQ(Blend16(0xFFFF, 0x0000, 0), 0x0000);
  // 31 * 128 / 255 = 15.56 -> 16; 63 * 128 / 255 = 31.6 -> 32.
  EXPECT_EQ(Blend16(0xFFFF, 0x0000, 128), (16 << 11) | (32 << 5) | 16);
  // 31 / 2 = 15.5 goes to 16 and 63 / 2 = 31.5 goes to 32, the same as the blend at 128.
  EXPECT_EQ(Half16(0xFFFF, 0x0000), (16 << 11) | (32 << 5) | 16);
  // The top channel holds 31 and 1. Their sum, 32, no longer fits in five bits, so the carry must
  // survive until the halving gives 16, which is 0x8000.
  EXPECT_EQ(Half16(0xF800, 0x0800), 0x8000);
}

// Every kernel set this processor can run, the scalar reference first.
std::vector<const BlitKernels*> AvailableKernels() {
  // Keep the order from narrowest to widest: ChoiceIsTheWidestAvailable takes the last entry as
  // the widest. The scalar set is added unconditionally, so the list is never empty.
  std::vector<const BlitKernels*> all = {&ScalarKernels()};
  if (const BlitKernels* k = Sse2Kernels()) all.push_back(k);
  if (const BlitKernels* k = Avx2Kernels()) all.push_back(k);
  if (const BlitKernels* k = Avx512Kernels()) all.push_back(k);
  return all;
}

TEST(BlitKernels, ChoiceIsTheWidestAvailable) {
  EXPECT_STREQ(ChosenKernels().name, AvailableKernels().back()->name);
}

// One randomly filled blit: destination and source rectangles inside buffers that have
// guard bytes before, after and between the rows.
struct BlitScene {
  int depth;
  int columns;
  int rows;
  // Pitches and starts are in bytes, not pixels, and the starts are offsets into the vectors
  // below.
  int dstPitch;
  int srcPitch;
  int dstStart;
  int srcStart;
  int planeStart;
  uint32_t key;
  std::vector<uint8_t> dst;
  std::vector<uint8_t> src;
  std::vector<uint8_t> plane;
};

// `planeRuns`: the plane holds long runs of fully opaque, fully clear and mixed bytes, as a
// figure's plane does, instead of scattered values.
BlitScene MakeScene(std::mt19937& random, int depth, int columns, bool planeRuns = false) {
  const int bytes = depth / 8;
  BlitScene scene;
  scene.depth = depth;
  scene.columns = columns;
  scene.rows = 1 + static_cast<int>(random() % 4);
  // Odd pitches and starts that are not multiples of the pixel size.
  scene.dstPitch = columns * bytes + 1 + static_cast<int>(random() % 7);
  // The source pitch may have no spare bytes, while the destination has at least one guard byte
  // after each row. For 3 columns of 16 bits the source pitch is 6 to 10 and the destination pitch
  // 7 to 13.
  scene.srcPitch = columns * bytes + static_cast<int>(random() % 5);
  scene.dstStart = 32 + static_cast<int>(random() % 32);  // every alignment within a vector
  scene.srcStart = 16 + static_cast<int>(random() % 4);
  scene.planeStart = 16 + static_cast<int>(random() % 4);
  scene.dst.resize(scene.dstStart + scene.rows * scene.dstPitch + 32);
  scene.src.resize(scene.srcStart + scene.rows * scene.srcPitch + 32);
  // The plane's rows are the frame's width apart; no narrower than the columns drawn.
  scene.plane.resize(scene.planeStart + scene.rows * scene.srcPitch + 32);
  for (uint8_t& b : scene.dst) b = static_cast<uint8_t>(random());
  // The inner loop moves i on, one run at a time, and the last run is cut at the end of the plane.
  // With planeRuns, r of 0 or 2 gives a clear run, 1, 3 or 4 an opaque one and 5 to 7 random
  // bytes, in runs of 1 to 80. Without it each run is one byte.
  for (size_t i = 0; i < scene.plane.size();) {
    const uint32_t r = random() % 8;
    const size_t run = planeRuns ? 1 + random() % 80 : 1;
    for (size_t end = std::min(scene.plane.size(), i + run); i < end; ++i)
      scene.plane[i] = r == 0 ? 0 : r == 1 ? 255 : planeRuns && r < 5 ? (r == 2 ? 0 : 255) : static_cast<uint8_t>(random());
  }
  scene.key = depth == 32 ? (random() & 0x00FFFFFF) : (random() & 0xFFFF);
  // Screen pixels: 32-bit with a zero top byte; about a quarter of them the key.
  for (int y = 0; y < scene.rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const uint32_t v = random() % 4 == 0 ? scene.key
                         : depth == 32     ? (random() & 0x00FFFFFF)
                                           : (random() & 0xFFFF);
      // Copied bytewise because the odd starts and pitches leave pixels unaligned. At 16 bits this
      // takes the low half of v, as x86 is little-endian.
      std::memcpy(&scene.src[scene.srcStart + y * scene.srcPitch + x * bytes], &v, bytes);
    }
  }
  return scene;
}

// Destination and source get the same size, so nothing is clipped here. The plane's row step is in
// pixels: a source pitch of 14 bytes at 2 bytes a pixel gives 7.
void RunBlit(const BlitKernels& kernels, bool translucent, bool withPlane, BlitScene& s) {
  const int bytes = s.depth / 8;
  BlitRect(kernels, translucent, s.dst.data() + s.dstStart, s.dstPitch, s.rows, s.columns, s.depth,
           s.src.data() + s.srcStart, withPlane ? s.plane.data() + s.planeStart : nullptr,
           s.srcPitch, s.srcPitch / bytes, s.rows, s.columns, s.key, static_cast<uint32_t>(s.depth));
}

TEST(BlitKernels, VectorPathsMatchScalar) {
  const auto kernels = AvailableKernels();
  // A fixed seed makes a failing scene come up again on the next run.
  std::mt19937 random(12345);
  for (int depth : {16, 32}) {
    // Keyed copy, blend with a plane, blend at one half, blend with a plane of long runs.
    for (int mode = 0; mode < 4; ++mode) {
      const bool translucent = mode != 0;
      const bool withPlane = mode == 1 || mode == 3;
      std::vector<int> widths;
      // These widths cover the empty row, rows shorter than a vector and the leftovers after whole
      // vectors: 67 pixels of 16 bits are 134 bytes, two 64-byte vectors and 6 bytes over.
      for (int columns = 0; columns <= 67; ++columns) widths.push_back(columns);
      for (int columns : {95, 128, 129, 200, 257}) widths.push_back(columns);  // unrolled loops
      for (int columns : widths) {
        for (int trial = 0; trial < 4; ++trial) {
          const BlitScene scene = MakeScene(random, depth, columns, mode == 3);
          BlitScene reference = scene;
          RunBlit(ScalarKernels(), translucent, withPlane, reference);

          // The reference: keyed pixels and every byte outside the rectangle unchanged.
          const int bytes = depth / 8;
          for (size_t i = 0; i < scene.dst.size(); ++i) {
            const long offset = static_cast<long>(i) - scene.dstStart;
            const long row = offset >= 0 ? offset / scene.dstPitch : -1;
            // Guard bytes after a row fall in a column past the last. With 3 columns of 4 bytes
            // and a pitch of 14, bytes 0 to 11 give columns 0 to 2, and bytes 12 and 13 give
            // column 3, which is outside.
            const long column = offset >= 0 ? (offset % scene.dstPitch) / bytes : -1;
            const bool inside = row >= 0 && row < scene.rows && column < columns;
            if (!inside) {
              ASSERT_EQ(reference.dst[i], scene.dst[i]) << "outside byte " << i << " changed";
            } else {
              // Zeroed first, since a 16-bit pixel fills only the low half and the whole value is
              // compared with the key.
              uint32_t s = 0;
              std::memcpy(&s, &scene.src[scene.srcStart + row * scene.srcPitch + column * bytes], bytes);
              if (s == scene.key) {
                ASSERT_EQ(reference.dst[i], scene.dst[i]) << "key pixel drawn";
              }
            }
          }

          for (const BlitKernels* k : kernels) {
            BlitScene vector = scene;
            RunBlit(*k, translucent, withPlane, vector);
            // The whole buffers are compared, guard bytes included, so a kernel that rounds
            // differently by one or writes past a row fails here.
            ASSERT_EQ(vector.dst, reference.dst)
                << k->name << " depth " << depth << " mode " << mode << " columns " << columns
                << " pitches " << scene.dstPitch << "/" << scene.srcPitch;
            ASSERT_EQ(vector.src, scene.src);
          }
        }
      }
    }
  }
}

TEST(BlitRect, RefusesWhatItCannotDrawSafely) {
  struct Case {
    const char* label;
    int32_t destDepth, sourceDepth, height, width, rows, columns;
    int drawnRows, drawnColumns;
  };
  // The drawn size is the smaller of destination and source in each direction, and nothing is
  // drawn for unequal depths, depth 24 or a negative size. Only the low byte of a depth counts:
  // 0x120 becomes 0x20, which is 32.
  const Case cases[] = {
      {"Plain", 32, 32, 2, 3, 2, 3, 2, 3},
      {"Depth low byte", 0x120, 0x20, 2, 3, 2, 3, 2, 3},
      {"Depths differ", 32, 16, 2, 3, 2, 3, 0, 0},
      {"Depth 24", 24, 24, 2, 3, 2, 3, 0, 0},
      {"Destination smaller", 32, 32, 1, 2, 2, 3, 1, 2},
      {"Source smaller", 32, 32, 2, 3, 1, 2, 1, 2},
      {"Negative", 32, 32, -2, 3, -2, 3, 0, 0},
      {"Zero columns", 32, 32, 2, 0, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (const BlitKernels* k : AvailableKernels()) {
      std::vector<uint32_t> dst(4 * 4, 0);
      const std::vector<uint32_t> src(4 * 4, 0x00ABCDEF);
      // The key 0 differs from the one source colour, so no pixel is left out for its colour and a
      // zero in dst means not drawn.
      BlitRect(*k, false, reinterpret_cast<uint8_t*>(dst.data()), 16, c.height, c.width, c.destDepth,
               reinterpret_cast<const uint8_t*>(src.data()), nullptr, 16, 4, c.rows, c.columns,
               /*colorKey=*/0, static_cast<uint32_t>(c.sourceDepth));
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          const bool drawn = y < c.drawnRows && x < c.drawnColumns;
          EXPECT_EQ(dst[y * 4 + x], drawn ? 0x00ABCDEFu : 0u) << c.label << " " << k->name << " " << x << "," << y;
        }
      }
    }
  }
}

TEST(DrawDll, EntryPointsCopyAndBlend) {
  // 2 x 2 source, one key pixel; destination 3 x 2 in a pitch of 4 pixels.
  const uint32_t key = 0x00010203;
  const std::vector<uint32_t> src = {0x00FF8000, key, 0x00000000, 0x00FFFFFF};
  const std::vector<uint8_t> plane = {255, 255, 0, 128};
  std::vector<uint32_t> dst(8, 0x00204060);
  uint8_t* first = reinterpret_cast<uint8_t*>(dst.data());
  const auto* pixels = reinterpret_cast<const uint8_t*>(src.data());
  // The second pointer lies just past the last pixel drawn: one row of 16 bytes plus two pixels of
  // 4. The plane has no effect in this call, so black is copied even where its weight is 0.
  BlitFrame(first, first + 16 + 8, 16, 2, 2, 32, pixels, plane.data(), 8, 2, 2, 2, key, 32);
  EXPECT_EQ(dst, (std::vector<uint32_t>{0x00FF8000, 0x00204060, 0x00204060, 0x00204060,
                                        0x00000000, 0x00FFFFFF, 0x00204060, 0x00204060}));
  // Each blend needs the fresh background. Assigning the same size does not reallocate, so first
  // stays valid.
  dst.assign(8, 0x00204060);
  BlitFrameFlagged(first, first + 16 + 8, 16, 2, 2, 32, pixels, plane.data(), 8, 2, 2, 2, key, 32);
  // The key pixel stays although its weight is 255, and black at weight 0 leaves the background.
  // White at 128 gives (255 * 128 + 32 * 127) / 255 = 143.9, so 0x90 in the top channel.
  EXPECT_EQ(dst, (std::vector<uint32_t>{0x00FF8000, 0x00204060, 0x00204060, 0x00204060,
                                        0x00204060, 0x0090A0B0, 0x00204060, 0x00204060}));
  dst.assign(8, 0x00204060);
  BlitFrameFlagged(first, first + 16 + 8, 16, 2, 2, 32, pixels, nullptr, 8, 2, 2, 2, key, 32);
  // Without a plane the flagged call blends at one half, with the same result as Half32 above;
  // black halves the background to 0x00102030.
  EXPECT_EQ(dst[0], 0x00906030u);
  EXPECT_EQ(dst[1], 0x00204060u);
  EXPECT_EQ(dst[4], 0x00102030u);
}

}  // namespace
