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

}  // namespace tiled
