/*
 * Scores how well two pictures match when their sizes, margins and resampling may differ. Each is
 * first flattened to colour over black, with a mark for each drawn pixel and the left and top
 * edges of what is drawn. Those edges give a first line-up, and the shifts around it are scored
 * block by block, keeping the one with the highest share of agreeing blocks.
 */
#include "tests/support/picture_agreement.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace testsupport {

namespace {

// Colour over black, 0..255 per channel, and whether anything is drawn.
struct Flat {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<int32_t> rgb;  // 3 per pixel
  std::vector<uint8_t> drawn;
  // These stay at INT32_MAX when nothing is drawn, which ComparePictures tests before it subtracts
  // them.
  int32_t left = INT32_MAX, top = INT32_MAX;
};

Flat Flatten(const content::RgbaImage& image) {
  Flat flat;
  flat.width = image.width;
  flat.height = image.height;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  flat.rgb.resize(count * 3);
  flat.drawn.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
    for (int c = 0; c < 3; ++c) flat.rgb[i * 3 + c] = (p[c] * p[3] + 127) / 255;
    // Opaque black counts as not drawn, just like a transparent pixel. A channel of 9 or more is
    // enough to mark the pixel.
    flat.drawn[i] = (flat.rgb[i * 3] | flat.rgb[i * 3 + 1] | flat.rgb[i * 3 + 2]) > 8 ? 1 : 0;
    if (flat.drawn[i] != 0) {
      flat.left = std::min(flat.left, static_cast<int32_t>(i % static_cast<size_t>(image.width)));
      flat.top = std::min(flat.top, static_cast<int32_t>(i / static_cast<size_t>(image.width)));
    }
  }
  return flat;
}

Agreement CompareAt(const Flat& mine, const Flat& reference, int32_t dx, int32_t dy, int32_t block, int32_t tolerance) {
  Agreement result;
  result.shiftX = dx;
  result.shiftY = dy;
  // Blocks on the reference's grid; `mine` pixel (x - dx, y - dy) lies on reference pixel (x, y).
  const int32_t x0 = std::min(0, dx), y0 = std::min(0, dy);
  // The area spans both pictures, so what one draws beyond the other's edge is still compared.
  // With dx = -3 the first block starts at -3.
  const int32_t x1 = std::max(reference.width, mine.width + dx), y1 = std::max(reference.height, mine.height + dy);
  for (int32_t by = y0; by < y1; by += block) {
    for (int32_t bx = x0; bx < x1; bx += block) {
      int64_t sums[2][3] = {};
      bool drawn = false;
      int32_t pixels = 0;
      for (int32_t y = by; y < by + block; ++y) {
        for (int32_t x = bx; x < bx + block; ++x) {
          // Positions outside a picture are counted too and add nothing to its sums, so they act
          // as black and each block has block * block pixels.
          ++pixels;
          if (x >= 0 && y >= 0 && x < reference.width && y < reference.height) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(reference.width) + static_cast<size_t>(x);
            for (int c = 0; c < 3; ++c) sums[1][c] += reference.rgb[i * 3 + c];
            drawn = drawn || reference.drawn[i] != 0;
          }
          const int32_t mx = x - dx, my = y - dy;
          if (mx >= 0 && my >= 0 && mx < mine.width && my < mine.height) {
            const size_t i = static_cast<size_t>(my) * static_cast<size_t>(mine.width) + static_cast<size_t>(mx);
            for (int c = 0; c < 3; ++c) sums[0][c] += mine.rgb[i * 3 + c];
            drawn = drawn || mine.drawn[i] != 0;
          }
        }
      }
      // Shared empty background is left out, or large margins would raise the score of pictures
      // that differ.
      if (!drawn) continue;
      ++result.blocks;
      bool agrees = true;
      // Comparing sums avoids dividing for the means: with 4x4 blocks and a tolerance of 24, the
      // sums may differ by 16 * 24 = 384.
      for (int c = 0; c < 3; ++c) agrees = agrees && std::abs(sums[0][c] - sums[1][c]) <= int64_t{tolerance} * pixels;
      result.agreeing += agrees ? 1 : 0;
    }
  }
  return result;
}

}  // namespace

Agreement ComparePictures(const content::RgbaImage& mine, const content::RgbaImage& reference, int32_t block,
                          int32_t tolerance, int32_t slack) {
  const Flat a = Flatten(mine);
  const Flat b = Flatten(reference);
  // With an empty picture there is no corner to line up, so they are compared unshifted. If both
  // are empty, no block counts and Fraction() is 0.
  if (a.left == INT32_MAX || b.left == INT32_MAX) return CompareAt(a, b, 0, 0, block, tolerance);
  Agreement best;
  // Marks that nothing has been tried yet, so the first shift is taken even if it scores 0.
  best.blocks = -1;
  for (int32_t sy = -slack; sy <= slack; ++sy) {
    for (int32_t sx = -slack; sx <= slack; ++sx) {
      const Agreement at = CompareAt(a, b, b.left - a.left + sx, b.top - a.top + sy, block, tolerance);
      // A tie keeps the earlier shift. A slack of 2 tries 5 * 5 = 25 of them.
      if (best.blocks < 0 || at.Fraction() > best.Fraction()) best = at;
    }
  }
  return best;
}

}  // namespace testsupport
