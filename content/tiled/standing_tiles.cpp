/*
 * Measures the opaque pixels of tile pictures to tell what rises from the ground from what lies
 * flat. GroundRise turns many rises into one ground level, which Stands compares a single rise
 * with; ReachAboveDiamond and Upright make a second test, against the diamond's sloping outline. A
 * pixel counts from alpha 128 up, and both tests share Allowance.
 */
#include "content/tiled/standing_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tiled {

int32_t TopmostOpaqueRow(const content::RgbaImage& image, bool flipV) {
  const size_t width = static_cast<size_t>(image.width);
  for (int32_t i = 0; i < image.height; ++i) {
    const int32_t row = flipV ? image.height - 1 - i : i;
    const uint8_t* pixels = &image.rgba[static_cast<size_t>(row) * width * 4];
    for (size_t x = 0; x < width; ++x)
      if (pixels[x * 4 + 3] >= 128) return i;
  }
  return image.height;
}

double GroundRise(std::vector<double> rises) {
  if (rises.empty()) return 0;
  // 25 rises give index 2, the third lowest; fewer than ten give index 0, the lowest. nth_element
  // reorders the vector, which is this function's own copy.
  const size_t tenth = rises.size() / 10;
  std::nth_element(rises.begin(), rises.begin() + static_cast<std::ptrdiff_t>(tenth), rises.end());
  return std::max(0.0, rises[tenth]);
}

namespace {

// An eighth of the diamond's height: art may overlap the neighbours' edges by a little.
double Allowance(int32_t tileHeight) { return std::max(1.0, tileHeight / 8.0); }

}  // namespace

bool Stands(double rise, double groundRise, int32_t tileHeight) { return rise > groundRise + Allowance(tileHeight); }

double ReachAboveDiamond(const content::RgbaImage& image, bool flipH, bool flipV, double left, double top,
                         int32_t tileWidth, int32_t tileHeight) {
  const double halfW = tileWidth / 2.0;
  const double halfH = tileHeight / 2.0;
  const size_t width = static_cast<size_t>(image.width);
  double reach = 0;
  for (int32_t row = 0; row < image.height; ++row) {
    const int32_t sourceRow = flipV ? image.height - 1 - row : row;
    const uint8_t* pixels = &image.rgba[static_cast<size_t>(sourceRow) * width * 4];
    const double y = top + row + 0.5;
    for (int32_t column = 0; column < image.width; ++column) {
      const int32_t sourceColumn = flipH ? image.width - 1 - column : column;
      if (pixels[static_cast<size_t>(sourceColumn) * 4 + 3] < 128) continue;
      const double x = left + column + 0.5;
      // Beside the diamond, its edge is its middle line.
      const double edge = -halfH * std::max(0.0, 1.0 - std::fabs(x) / halfW);
      // On a 64 x 32 grid the edge at x = 0 is -16, so a pixel centre at y = -20.5 reaches 4.5,
      // just over the allowance of 4.
      reach = std::max(reach, edge - y);
    }
  }
  return reach;
}

bool Upright(double reach, int32_t tileHeight) { return reach > Allowance(tileHeight); }

}  // namespace tiled
