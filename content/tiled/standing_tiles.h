// Which tiles of tile layers stand up from the ground (walls, trees, houses) and so must be
// depth-sorted with the figures, while the ground stays flat underneath them all.
//
// A tile stands when its picture rises above the top corner of its diamond by more than the
// ground does, and by more than a small allowance for art that overlaps its neighbours. The
// ground's own rise is that of the lowest tenth of the lowest drawn layer's tiles: 0 for flat
// diamonds, the block's height for ground drawn as raised blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "content/png_image.h"

namespace tiled {

// The first row from the top (after a vertical flip) holding a pixel at least half opaque;
// the image's height when there is none.
int32_t TopmostOpaqueRow(const content::RgbaImage& image, bool flipV);

// The rise that the lowest tenth of `rises` (one per tile of the ground layer) reach; 0 when
// there are none.
double GroundRise(std::vector<double> rises);

bool Stands(double rise, double groundRise, int32_t tileHeight);

// How far the picture reaches above the upper edges of its diamond, in pixels (0 when it stays
// inside them): `left` and `top` place the image's top-left corner (flipped as said) from the
// diamond's centre. A tile no taller than the grid that reaches above its diamond by more
// than Stands' allowance is a piece of something upright cut into grid-sized tiles.
double ReachAboveDiamond(const content::RgbaImage& image, bool flipH, bool flipV, double left, double top,
                         int32_t tileWidth, int32_t tileHeight);
bool Upright(double reach, int32_t tileHeight);

}  // namespace tiled
