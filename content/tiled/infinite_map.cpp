#include "content/tiled/infinite_map.h"

#include <algorithm>
#include <climits>

#include "content/tiled/tileset_files.h"

namespace tiled {

namespace {

struct Bounds {
  int64_t left = INT64_MAX;
  int64_t top = INT64_MAX;
  int64_t right = INT64_MIN;  // inclusive
  int64_t bottom = INT64_MIN;
  bool Empty() const { return left > right; }
};

// Rounds down to an even number, so that a staggered map's shifted rows stay the shifted ones.
int64_t FloorEven(int64_t value) { return value - (value & 1); }

}  // namespace

bool TakeChunkCells(int32_t width, int32_t height, int64_t& budget, std::string& problem) {
  if (width <= 0 || height <= 0) {
    problem = "a chunk of " + std::to_string(width) + " x " + std::to_string(height) + " cells";
    return false;
  }
  const int64_t cells = int64_t{width} * height;
  if (cells > budget) {
    problem = "the chunks hold more than " + std::to_string(kMaxMapTiles) + " cells in all";
    return false;
  }
  budget -= cells;
  return true;
}

bool CropInfiniteMap(Map& map, std::string& error) {
  // Only the cells that hold a tile count: chunks are often mostly empty.
  Bounds used;
  for (const Layer& layer : map.layers) {
    for (const Chunk& chunk : layer.chunks) {
      for (int32_t y = 0; y < chunk.height; ++y) {
        for (int32_t x = 0; x < chunk.width; ++x) {
          if ((chunk.gids[static_cast<size_t>(y) * static_cast<size_t>(chunk.width) + static_cast<size_t>(x)] &
               kGidMask) == 0)
            continue;
          used.left = std::min<int64_t>(used.left, int64_t{chunk.x} + x);
          used.right = std::max<int64_t>(used.right, int64_t{chunk.x} + x);
          used.top = std::min<int64_t>(used.top, int64_t{chunk.y} + y);
          used.bottom = std::max<int64_t>(used.bottom, int64_t{chunk.y} + y);
        }
      }
    }
  }
  if (used.Empty()) {
    error = map.path + ": the infinite map holds no tiles";
    return false;
  }
  if (map.orientation == "staggered") {
    if (map.staggerAxis == "x") used.left = FloorEven(used.left);
    else used.top = FloorEven(used.top);
  }
  const int64_t width = used.right - used.left + 1;
  const int64_t height = used.bottom - used.top + 1;
  if (width > kMaxCroppedSide || height > kMaxCroppedSide || width * height > kMaxMapTiles) {
    error = map.path + ": the infinite map's tiles span " + std::to_string(width) + " x " + std::to_string(height) +
            " cells; at most " + std::to_string(kMaxCroppedSide) + " a side and " + std::to_string(kMaxMapTiles) +
            " in all convert";
    return false;
  }

  // Where Tiled drew the cell `used.left, used.top` before the crop and where it draws it after:
  // everything placed in screen pixels moves by the difference.
  const double tw = map.tileWidth;
  const double th = map.tileHeight;
  double shiftX = 0;
  double shiftY = 0;
  if (map.orientation == "staggered") {
    shiftX = map.staggerAxis == "x" ? used.left * tw / 2 : used.left * tw;
    shiftY = map.staggerAxis == "x" ? used.top * th : used.top * th / 2;
  } else {
    // Isometric: the top corner of cell (x, y) is at ((x - y + height) * tw / 2, (x + y) * th / 2).
    shiftX = ((used.left - used.top) + map.height - height) * tw / 2;
    shiftY = (used.left + used.top) * th / 2;
  }

  map.width = static_cast<int32_t>(width);
  map.height = static_cast<int32_t>(height);
  for (Layer& layer : map.layers) {
    switch (layer.kind) {
      case Layer::Kind::Tiles: {
        layer.width = map.width;
        layer.height = map.height;
        layer.gids.assign(static_cast<size_t>(width * height), 0);
        for (const Chunk& chunk : layer.chunks) {
          for (int32_t y = 0; y < chunk.height; ++y) {
            const int64_t row = int64_t{chunk.y} + y - used.top;
            if (row < 0 || row >= height) continue;
            for (int32_t x = 0; x < chunk.width; ++x) {
              const int64_t column = int64_t{chunk.x} + x - used.left;
              if (column < 0 || column >= width) continue;
              layer.gids[static_cast<size_t>(row * width + column)] =
                  chunk.gids[static_cast<size_t>(y) * static_cast<size_t>(chunk.width) + static_cast<size_t>(x)];
            }
          }
        }
        layer.chunks.clear();
        layer.chunks.shrink_to_fit();
        break;
      }
      case Layer::Kind::Objects:
        for (Object& object : layer.objects) {
          if (map.orientation == "staggered") {
            object.x -= shiftX;
            object.y -= shiftY;
          } else {
            // Isometric object positions count tile heights along each of the grid's axes.
            object.x -= static_cast<double>(used.left) * th;
            object.y -= static_cast<double>(used.top) * th;
          }
        }
        break;
      case Layer::Kind::Image:
        layer.offsetX -= shiftX;
        layer.offsetY -= shiftY;
        break;
    }
  }
  // An infinite map has no edge of its own: its ground is where a tile is, in any layer.
  map.onMap.assign(static_cast<size_t>(width * height), 0);
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Tiles) continue;
    for (size_t i = 0; i < layer.gids.size(); ++i)
      if ((layer.gids[i] & kGidMask) != 0) map.onMap[i] = 1;
  }
  map.infinite = false;
  return true;
}

}  // namespace tiled
