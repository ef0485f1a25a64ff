// The cells where a figure would stand inside or behind a standing object: the default start
// keeps away from them, so that the player is not hidden at once.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tiled/convert/pictures.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

// The figure's box around its drawing point, in our pixels: about the sample walker's body.
inline constexpr int32_t kFigureHalfWidth = 8;
inline constexpr int32_t kFigureHeight = 32;

// Tiled cells (row by row, map.width x map.height; 1: covered) on which the figure's box
// meets the picture of a dynamic object (a standing tile or a tile object) that the client
// draws after the figure: one on the figure's own cell, or one whose cell passes the depth
// test in front of it. The picture counts as its whole frame rectangle.
std::vector<uint8_t> CoveredCells(const Map& map, const Shift& shift, const Scenery& scenery, Pictures& pictures);

}  // namespace tiled::convert
