#include "content/tiled/standing_tiles.h"

#include <algorithm>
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
  const size_t tenth = rises.size() / 10;
  std::nth_element(rises.begin(), rises.begin() + static_cast<std::ptrdiff_t>(tenth), rises.end());
  return std::max(0.0, rises[tenth]);
}

bool Stands(double rise, double groundRise, int32_t tileHeight) {
  // An eighth of the diamond's height: art may overlap the neighbours' edges by a little.
  const double allowance = std::max(1.0, tileHeight / 8.0);
  return rise > groundRise + allowance;
}

}  // namespace tiled
