// Infinite maps: tile layers stored as chunks anywhere on the plane, cropped into a finite
// map that holds every cell in use.
#pragma once

#include <string>

#include "content/tiled/tiled_map.h"

namespace tiled {

// The crop may span at most this many cells a side (the map file's tile coordinates are 16-bit)
// and kMaxMapTiles in all.
inline constexpr int32_t kMaxCroppedSide = 32767;

// Checks a chunk's declared size before its data is decoded, against what is left of the
// map's budget of kMaxMapTiles chunk cells (compressed data could otherwise ask for any amount
// of memory). False with `problem` saying what is wrong.
bool TakeChunkCells(int32_t width, int32_t height, int64_t& budget, std::string& problem);

// Turns `map` (infinite, its tile layers' chunks read) into a finite map of the cells in use:
// every layer's chunks become its `gids`; objects and image layers move with the tiles, so the
// picture is unchanged. Staggered maps keep the parity of their staggered rows or columns.
// Only cells that hold a tile in some layer are on the map (Map::onMap): the rest is blocked.
// False with `error` when no cell is in use or the cells in use lie too far apart.
bool CropInfiniteMap(Map& map, std::string& error);

}  // namespace tiled
