/*
 * Decides where a Tiled map lands on the grid, which of its cells are blocked and which cell the
 * figures start on. ShiftMap comes first: its shift turns the rows upside down, and PlaceStart and
 * LayGrid both take it. FindStartMarker looks for a marking object or tile, and PlaceStart uses it
 * unless a start was given, falling back to PickStart with the largest walkable region as one of
 * its tests. Cells stay in Tiled's coordinates until a note or the grid needs ours.
 */
#include "content/tiled/convert/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/start_placement.h"

namespace tiled::convert {

namespace {

std::string CellText(int64_t x, int64_t y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The cell an object marks: a tile object's foot cell, else the cell under its position.
bool MarkedCell(const Map& map, const Object& object, int64_t& x, int64_t& y) {
  if (object.gid != 0) return FootCell(map, object, x, y);
  // Object positions on an isometric Tiled map count in tile heights along both axes, so the width
  // plays no part. At a tile height of 32, (100, 40) gives cell (3, 1). Flooring takes a position
  // of -5 to cell -1, which the caller rejects, where truncation would give 0.
  const double fx = std::floor(object.x / map.tileHeight);
  const double fy = std::floor(object.y / map.tileHeight);
  // The test is negated so that NaN fails it too, and it precedes the casts because converting a
  // double beyond int64_t's range is undefined.
  if (!(std::fabs(fx) < 1e9 && std::fabs(fy) < 1e9)) return false;
  x = static_cast<int64_t>(fx);
  y = static_cast<int64_t>(fy);
  return true;
}

// The first object of any object layer for which `marks` holds.
template <class Marks>
const Object* FirstObject(const Map& map, const Marks& marks) {
  // Hidden layers and objects are not passed over. The result points into the map, so it is good
  // only while the map's layers stay unchanged.
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Objects) continue;
    for (const Object& object : layer.objects)
      if (marks(object)) return &object;
  }
  return nullptr;
}

// Whether a global tile id's tile marks the start.
bool GidMarksStart(const Map& map, uint32_t gid) {
  size_t tileset = 0;
  uint32_t localId = 0;
  // The mask drops the flag bits, so a gid with no tile number counts as empty even with flags
  // set.
  if ((gid & kGidMask) == 0 || !Resolve(map, gid, tileset, localId)) return false;
  const auto& tiles = map.tilesets[tileset].tiles;
  const auto it = tiles.find(localId);
  return it != tiles.end() && TileMarksStart(it->second);
}

// The first tile of a tile layer whose tile marks the start.
bool FirstMarkedTile(const Map& map, StartMarker& marker) {
  // Only tilesets with a marking tile can hold one: most maps have none, and skip the layers.
  bool any = false;
  for (const Tileset& tileset : map.tilesets)
    for (const auto& [id, tile] : tileset.tiles) any = any || TileMarksStart(tile);
  if (!any) return false;
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Tiles) continue;
    for (int32_t y = 0; y < layer.height; ++y) {
      for (int32_t x = 0; x < layer.width; ++x) {
        // Gids lie row by row in the layer's own width: at width 20, cell (3, 2) is entry 43.
        if (!GidMarksStart(map, layer.gids[static_cast<size_t>(y) * static_cast<size_t>(layer.width) + static_cast<size_t>(x)]))
          continue;
        marker.found = true;
        marker.x = x;
        marker.y = y;
        marker.what = "a tile of layer " + Quote(layer.name) + " whose tile marks the start";
        return true;
      }
    }
  }
  return false;
}

// Which cells of the map lie in its largest region of free cells joined by any of the eight
// steps a figure takes; ties go to the region found first in row order.
std::vector<uint8_t> LargestRegion(const Map& map, const Walkability& walk) {
  // A breadth-first fill starts at each free cell that no earlier fill reached. region holds -1
  // until a cell is taken, then its region's number, which is also that region's index in sizes.
  const size_t cells = static_cast<size_t>(map.width) * static_cast<size_t>(map.height);
  std::vector<int32_t> region(cells, -1);
  std::vector<size_t> sizes;
  std::vector<size_t> queue;
  const auto free = [&](int32_t x, int32_t y) { return map.OnMap(x, y) && !walk.Blocked(x, y); };
  for (int32_t y = 0; y < map.height; ++y) {
    for (int32_t x = 0; x < map.width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x);
      if (region[at] >= 0 || !free(x, y)) continue;
      const int32_t id = static_cast<int32_t>(sizes.size());
      region[at] = id;
      queue.assign(1, at);
      // Walked by index because push_back may move the storage. Nothing is removed, so the final
      // length is the region's size.
      for (size_t next = 0; next < queue.size(); ++next) {
        const int32_t cx = static_cast<int32_t>(queue[next] % static_cast<size_t>(map.width));
        const int32_t cy = static_cast<int32_t>(queue[next] / static_cast<size_t>(map.width));
        // A diagonal step joins two cells that touch only at a corner, even when both cells beside
        // that corner are blocked.
        for (int32_t dy = -1; dy <= 1; ++dy) {
          for (int32_t dx = -1; dx <= 1; ++dx) {
            const int32_t nx = cx + dx;
            const int32_t ny = cy + dy;
            if (nx < 0 || ny < 0 || nx >= map.width || ny >= map.height) continue;
            const size_t n = static_cast<size_t>(ny) * static_cast<size_t>(map.width) + static_cast<size_t>(nx);
            if (region[n] >= 0 || !free(nx, ny)) continue;
            // Marked when queued, not when visited, so that no cell is queued or counted twice.
            region[n] = id;
            queue.push_back(n);
          }
        }
      }
      sizes.push_back(queue.size());
    }
  }
  std::vector<uint8_t> largest(cells, 0);
  if (sizes.empty()) return largest;
  // max_element returns the first of equal maxima: sizes 3, 5, 5 give region 1.
  const int32_t best = static_cast<int32_t>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
  for (size_t i = 0; i < cells; ++i) largest[i] = region[i] == best;
  return largest;
}

}  // namespace

bool ShiftMap(const Map& map, Shift& shift, std::string& error) {
  // Every Tiled tile must have 16-bit coordinates.
  // One row more than the map's own: a flat animated tile's object stands a row behind its cell.
  if (map.width > INT16_MAX || map.height > INT16_MAX) {
    error = map.path + ": the map is too large for 16-bit tile coordinates";
    return false;
  }
  // At a height of 10 the shift is (0, 9): Tiled row 9 becomes our row 0, and row 0 becomes 9.
  // Columns keep their numbers.
  shift = {0, map.height - 1};
  return true;
}

// Each search covers all object layers before the next kind is tried, so a name in the last layer
// beats a class in the first. A map without a marker is no error: the result is true and found
// stays false. A marking object outside the map fails the call instead of giving way to a later
// candidate.
bool FindStartMarker(const Map& map, StartMarker& marker, std::string& error) {
  marker = StartMarker{};
  const Object* object = FirstObject(map, [](const Object& o) { return IsStartWord(o.name); });
  if (object != nullptr) {
    marker.what = "the object " + Quote(object->name);
  } else if ((object = FirstObject(map, [](const Object& o) { return IsStartWord(o.type); })) != nullptr) {
    marker.what = "the object " + (object->name.empty() ? std::to_string(object->id) : Quote(object->name)) +
                  " of class " + Quote(object->type);
  } else if ((object = FirstObject(map, [&map](const Object& o) { return o.gid != 0 && GidMarksStart(map, o.gid); })) !=
             nullptr) {
    marker.what = "the tile object " + (object->name.empty() ? std::to_string(object->id) : Quote(object->name)) +
                  ", whose tile marks the start";
  } else {
    FirstMarkedTile(map, marker);
    return true;
  }
  int64_t x = 0;
  int64_t y = 0;
  // The bounds are checked on the 64-bit values, before they are narrowed for OnMap and the
  // marker.
  if (!MarkedCell(map, *object, x, y) || x < 0 || y < 0 || x >= map.width || y >= map.height ||
      !map.OnMap(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
    error = map.path + ": the start object lies outside the map";
    return false;
  }
  marker.found = true;
  marker.object = object;
  marker.x = static_cast<int32_t>(x);
  marker.y = static_cast<int32_t>(y);
  return true;
}

// A blocked cell from given or marker is accepted, with a warning in the note. covered is either
// empty, meaning no cell is covered, or holds one entry per map cell, row by row.
bool PlaceStart(const Map& map, const Walkability& walk, const Shift& shift, const GivenStart& given,
                const StartMarker& marker, const std::vector<uint8_t>& covered, Placement& placement,
                std::string& error) {
  placement.shift = shift;
  std::string why;
  if (given.given) {
    if (given.x < 0 || given.y < 0 || given.x >= map.width || given.y >= map.height || !map.OnMap(given.x, given.y)) {
      error = map.path + ": --start " + std::to_string(given.x) + "," + std::to_string(given.y) +
              " lies outside the map of " + std::to_string(map.width) + " x " + std::to_string(map.height) + " cells";
      return false;
    }
    placement.startX = given.x;
    placement.startY = given.y;
    why = "from --start";
  } else if (marker.found) {
    placement.startX = marker.x;
    placement.startY = marker.y;
    why = "from " + marker.what;
  } else {
    // The fill goes over the whole map, so it runs only when neither source names a cell.
    const std::vector<uint8_t> largest = LargestRegion(map, walk);
    const auto at = [&map](int32_t x, int32_t y) {
      return static_cast<size_t>(y) * static_cast<size_t>(map.width) + static_cast<size_t>(x);
    };
    StartCellTests tests;
    tests.free = [&](int32_t x, int32_t y) { return map.OnMap(x, y) && !walk.Blocked(x, y); };
    tests.ground = [&](int32_t x, int32_t y) { return walk.HasGround(x, y); };
    tests.reachable = [&](int32_t x, int32_t y) { return largest[at(x, y)] != 0; };
    tests.covered = [&](int32_t x, int32_t y) { return !covered.empty() && covered[at(x, y)] != 0; };
    const StartCell cell = PickStart(map.width, map.height, tests);
    placement.startX = cell.x;
    placement.startY = cell.y;
    why = "no start marker: " + PickedStartReason(cell.rank);
  }
  // With a shift of (0, 9), Tiled (3, 2) is our (3, 7). These values serve the note; placement
  // keeps the Tiled cell.
  const int64_t ourX = placement.startX + shift.x;
  const int64_t ourY = shift.y - placement.startY;
  if (!given.given && !marker.found) {
    placement.note = "start: Tiled tile " + CellText(placement.startX, placement.startY) + ", " + why +
                     ", is tile " + CellText(ourX, ourY);
  } else {
    placement.note = "start: Tiled tile " + CellText(placement.startX, placement.startY) + " " + why + " is tile " +
                     CellText(ourX, ourY);
    if (walk.Blocked(placement.startX, placement.startY)) placement.note += " (warning: the cell is blocked)";
  }
  return true;
}

Grid LayGrid(const Map& map, const Walkability& walk, const Shift& shift) {
  Grid grid;
  const int64_t gridWidth = map.width + shift.x;
  const int64_t gridHeight = shift.y + 1;
  // With a shift from ShiftMap both sides are at most 32767, so the casts lose nothing.
  grid.width = static_cast<uint16_t>(gridWidth);
  grid.height = static_cast<uint16_t>(gridHeight);
  // Everything starts blocked: only tiles of the Tiled map are opened below (a staggered map
  // leaves the grid's corners off it).
  grid.tiles.assign(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight), MapFileTile{1, 0, {}});
  for (int32_t ty = 0; ty < map.height; ++ty) {
    for (int32_t tx = 0; tx < map.width; ++tx) {
      if (!map.OnMap(tx, ty)) continue;
      const int64_t x = tx + shift.x;
      const int64_t y = shift.y - ty;
      // On a map 20 wide and 10 high, Tiled (3, 0) goes to our (3, 9), entry 9 * 20 + 3 = 183.
      grid.tiles[static_cast<size_t>(y * gridWidth + x)].blocked = walk.Blocked(tx, ty) ? 1 : 0;
    }
  }
  grid.notes.push_back("grid: " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) + ", Tiled (x, y) at (x " +
                       (shift.x < 0 ? "- " : "+ ") + std::to_string(std::llabs(shift.x)) + ", " + std::to_string(shift.y) +
                       " - y); tiles outside the Tiled map are blocked");
  return grid;
}

}  // namespace tiled::convert
