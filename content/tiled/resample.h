// Resampling a tile image onto our pixel grid, separably: area averaging when shrinking (each
// destination pixel the mean of the source it covers), bilinear when enlarging, on
// premultiplied alpha so transparent pixels do not bleed their colour into the edges.
#pragma once

#include <cstdint>

#include "content/png_image.h"

namespace tiled {

// `source` placed with its top-left corner at (left, top) of the destination grid and each
// source pixel covering scaleX x scaleY destination pixels. The result covers every
// destination pixel the scaled image touches; (originX, originY) is the destination pixel of
// its top-left corner. A scale of 1 at whole-pixel positions copies the image unchanged.
content::RgbaImage Resample(const content::RgbaImage& source, double left, double top, double scaleX,
                            double scaleY, int32_t& originX, int32_t& originY);

// The destination pixels Resample covers for a source of `sourceWidth` x `sourceHeight`,
// found without resampling; width and height 0 when it covers none.
struct ResampledArea {
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t width = 0;
  int32_t height = 0;
};
ResampledArea ResampledBounds(int32_t sourceWidth, int32_t sourceHeight, double left, double top, double scaleX,
                              double scaleY);

// At most the bytes Resample holds while it works on such a source and area, its result
// included: for a budget to charge before the work.
uint64_t ResampleBytes(int32_t sourceWidth, int32_t sourceHeight, const ResampledArea& area);

}  // namespace tiled
