#include "content/tiled/staggered_map.h"

#include <algorithm>
#include <climits>

#include "content/tiled/tileset_files.h"

namespace tiled {

namespace {

struct Cell {
  int64_t x = 0;
  int64_t y = 0;
};

// Staggered cell (c, r) on the diamond grid, up to a shift common to all cells. On the diamond
// grid, x - y counts half tiles across and x + y half tiles down; a staggered row (axis y) is
// half a tile down from the one before, and its shifted rows lie half a tile further right.
Cell Diamond(int64_t c, int64_t r, bool axisX, bool oddShifted) {
  if (!axisX) {
    const int64_t shifted = oddShifted ? (r & 1) : 1 - (r & 1);
    const int64_t across = 2 * c + shifted;
    const int64_t down = oddShifted ? r : r + 1;  // keeps across and down of the same parity
    return {(across + down) / 2, (down - across) / 2};
  }
  const int64_t shifted = oddShifted ? (c & 1) : 1 - (c & 1);
  const int64_t across = oddShifted ? c : c + 1;
  const int64_t down = 2 * r + shifted;
  return {(across + down) / 2, (down - across) / 2};
}

// The top-left corner of the box around cell (c, r)'s diamond, as Tiled draws a staggered map.
void StaggeredCorner(int64_t c, int64_t r, bool axisX, bool oddShifted, double tw, double th, double& x, double& y) {
  if (!axisX) {
    const int64_t shifted = oddShifted ? (r & 1) : 1 - (r & 1);
    x = static_cast<double>(c) * tw + static_cast<double>(shifted) * tw / 2;
    y = static_cast<double>(r) * th / 2;
  } else {
    const int64_t shifted = oddShifted ? (c & 1) : 1 - (c & 1);
    x = static_cast<double>(c) * tw / 2;
    y = static_cast<double>(r) * th + static_cast<double>(shifted) * th / 2;
  }
}

struct Extent {
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  int64_t Width() const { return maxX - minX + 1; }
  int64_t Height() const { return maxY - minY + 1; }
};

// The diamond grid's extent: the outermost cells of each row and column decide it.
Extent GridExtent(int64_t width, int64_t height, bool axisX, bool odd) {
  Extent extent;
  auto include = [&](int64_t c, int64_t r) {
    const Cell cell = Diamond(c, r, axisX, odd);
    extent.minX = std::min(extent.minX, cell.x), extent.maxX = std::max(extent.maxX, cell.x);
    extent.minY = std::min(extent.minY, cell.y), extent.maxY = std::max(extent.maxY, cell.y);
  };
  for (int64_t r = 0; r < height; ++r) include(0, r), include(width - 1, r);
  for (int64_t c = 0; c < width; ++c) include(c, 0), include(c, height - 1);
  return extent;
}

}  // namespace

bool CheckStaggeredMap(const Map& map, std::string& error) {
  if (map.orientation != "staggered") return true;
  if (map.staggerAxis != "x" && map.staggerAxis != "y") {
    error = map.path + ": unknown stagger axis \"" + map.staggerAxis + "\" (Tiled writes \"x\" or \"y\")";
    return false;
  }
  if (map.staggerIndex != "odd" && map.staggerIndex != "even") {
    error = map.path + ": unknown stagger index \"" + map.staggerIndex + "\" (Tiled writes \"odd\" or \"even\")";
    return false;
  }
  if (map.width <= 0 || map.height <= 0) return true;  // an infinite map before its crop
  const Extent extent = GridExtent(map.width, map.height, map.staggerAxis == "x", map.staggerIndex == "odd");
  if (extent.Width() * extent.Height() > kMaxMapTiles) {
    error = map.path + ": the staggered map of " + std::to_string(map.width) + " x " + std::to_string(map.height) +
            " tiles needs a diamond grid of " + std::to_string(extent.Width()) + " x " +
            std::to_string(extent.Height()) + ", more than the " + std::to_string(kMaxMapTiles) +
            " tiles a map may hold";
    return false;
  }
  return true;
}

bool UnstaggerMap(Map& map, std::string& error) {
  if (map.orientation != "staggered") return true;
  if (!CheckStaggeredMap(map, error)) return false;
  const bool axisX = map.staggerAxis == "x";
  const bool odd = map.staggerIndex == "odd";
  const int64_t width = map.width;
  const int64_t height = map.height;
  const Extent extent = GridExtent(width, height, axisX, odd);
  const int64_t minX = extent.minX;
  const int64_t minY = extent.minY;
  const int64_t gridWidth = extent.Width();
  const int64_t gridHeight = extent.Height();
  auto place = [&](int64_t c, int64_t r) {
    const Cell cell = Diamond(c, r, axisX, odd);
    return static_cast<size_t>((cell.y - minY) * gridWidth + (cell.x - minX));
  };

  // The staggered map's cells (those of a cropped infinite map that hold a tile) stay on it.
  std::vector<uint8_t> onMap(static_cast<size_t>(gridWidth * gridHeight), 0);
  for (int64_t r = 0; r < height; ++r)
    for (int64_t c = 0; c < width; ++c) onMap[place(c, r)] = map.OnMap(static_cast<int32_t>(c), static_cast<int32_t>(r)) ? 1 : 0;
  map.onMap = std::move(onMap);

  // Where the picture moves: cell (0, 0)'s box as Tiled draws the isometric map minus as it drew
  // the staggered one. Isometric cell (x, y)'s box starts at ((x - y + height - 1) * tw / 2,
  // (x + y) * th / 2).
  const double tw = map.tileWidth;
  const double th = map.tileHeight;
  const Cell first = Diamond(0, 0, axisX, odd);
  const double isoX = static_cast<double>((first.x - minX) - (first.y - minY) + gridHeight - 1) * tw / 2;
  const double isoY = static_cast<double>((first.x - minX) + (first.y - minY)) * th / 2;
  double stagX = 0;
  double stagY = 0;
  StaggeredCorner(0, 0, axisX, odd, tw, th, stagX, stagY);
  const double moveX = isoX - stagX;
  const double moveY = isoY - stagY;

  for (Layer& layer : map.layers) {
    switch (layer.kind) {
      case Layer::Kind::Tiles: {
        std::vector<uint32_t> gids(static_cast<size_t>(gridWidth * gridHeight), 0);
        if (layer.gids.size() == static_cast<size_t>(width * height))
          for (int64_t r = 0; r < height; ++r)
            for (int64_t c = 0; c < width; ++c) gids[place(c, r)] = layer.gids[static_cast<size_t>(r * width + c)];
        layer.gids = std::move(gids);
        layer.width = static_cast<int32_t>(gridWidth);
        layer.height = static_cast<int32_t>(gridHeight);
        break;
      }
      case Layer::Kind::Objects:
        // Staggered objects sit at screen pixels; isometric ones count tile heights along the
        // grid's axes: x - y = (screen x - height * tw / 2) * 2 / tw, x + y = screen y * 2 / th.
        if (tw <= 0 || th <= 0) break;  // the converter refuses the tile size
        for (Object& object : layer.objects) {
          const double across = (object.x + moveX - static_cast<double>(gridHeight) * tw / 2) * 2 / tw;
          const double down = (object.y + moveY) * 2 / th;
          object.x = (down + across) / 2 * th;
          object.y = (down - across) / 2 * th;
          // Its shape stays as drawn: upright on the screen, about the moved position.
          object.screenShape = true;
        }
        break;
      case Layer::Kind::Image:
        layer.offsetX += moveX;
        layer.offsetY += moveY;
        break;
    }
  }
  // Tile objects on a staggered map stand on their bottom-left corner unless the tileset says.
  for (Tileset& tileset : map.tilesets)
    if (!tileset.alignmentGiven) tileset.objectAlignment = {0, 1};
  map.orientation = "isometric";
  map.width = static_cast<int32_t>(gridWidth);
  map.height = static_cast<int32_t>(gridHeight);
  return true;
}

}  // namespace tiled
