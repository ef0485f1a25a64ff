#include "content/tiled/convert/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content/tiled/start_placement.h"
#include "fileio/start_tile.h"

namespace tiled::convert {

namespace {

// The start tile as the notes show where the start went: "(X, Y)".
std::string StartTileText() {
  return "(" + std::to_string(kStartTile.x) + ", " + std::to_string(kStartTile.y) + ")";
}

// The first point object "start", or null.
const Object* StartObject(const Map& map) {
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Objects) continue;
    for (const Object& object : layer.objects)
      if (object.name == "start") return &object;
  }
  return nullptr;
}

bool NamedStart(const Map& map, const Object& object, Placement& placement, std::string& error) {
  const double fx = std::floor(object.x / map.tileHeight);
  const double fy = std::floor(object.y / map.tileHeight);
  if (!(fx >= 0 && fx < map.width && fy >= 0 && fy < map.height)) {
    error = map.path + ": the start object lies outside the map";
    return false;
  }
  placement.startX = static_cast<int32_t>(fx);
  placement.startY = static_cast<int32_t>(fy);
  placement.note = "start: Tiled tile (" + std::to_string(placement.startX) + ", " + std::to_string(placement.startY) +
                   ") from the object \"start\" becomes tile " + StartTileText();
  return true;
}

// No start named: a cell one can stand on, from which the whole map can be walked.
void PickedStart(const Map& map, const Walkability& walk, Placement& placement) {
  const StartCell cell = PlaceStart(
      map.width, map.height, [&map, &walk](int32_t x, int32_t y) { return map.OnMap(x, y) && !walk.Blocked(x, y); },
      [&walk](int32_t x, int32_t y) { return walk.HasGround(x, y); });
  placement.startX = cell.x;
  placement.startY = cell.y;
  const std::string tile = "Tiled tile (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
  std::string why;
  if (cell.wholeMapOnGrid)
    why = cell.onGround ? "the free tile nearest the centre from which the whole map can be walked"
                        : "the free tile nearest the centre from which the whole map can be walked (no ground there)";
  else if (cell.onGround)
    why = "the free tile nearest the centre (every tile that keeps the whole map on the grid is blocked)";
  else
    why = "the centre (the map has no free tile with ground)";
  placement.note = "start: no object \"start\"; " + tile + ", " + why + ", becomes tile " + StartTileText();
}

}  // namespace

bool PlaceMap(const Map& map, const Walkability& walk, Placement& placement, std::string& error) {
  if (const Object* object = StartObject(map)) {
    if (!NamedStart(map, *object, placement, error)) return false;
  } else {
    PickedStart(map, walk, placement);
  }
  const int64_t shiftX = kStartTile.x - int64_t{placement.startX};
  const int64_t shiftY = kStartTile.y + int64_t{placement.startY};
  // Every Tiled tile must have 16-bit coordinates.
  if (map.width + shiftX > INT16_MAX || shiftX < INT16_MIN || shiftY > INT16_MAX ||
      shiftY - map.height < INT16_MIN) {
    error = map.path + ": the map is too large for 16-bit tile coordinates";
    return false;
  }
  placement.shift = {shiftX, shiftY};
  return true;
}

Grid LayGrid(const Map& map, const Walkability& walk, const Shift& shift) {
  Grid grid;
  const int64_t gridWidth = std::max<int64_t>(kStartTile.x + 1, map.width + shift.x);
  const int64_t gridHeight = std::max<int64_t>(kStartTile.y + 1, shift.y + 1);
  grid.width = static_cast<uint16_t>(gridWidth);
  grid.height = static_cast<uint16_t>(gridHeight);
  // Everything starts blocked: only tiles of the Tiled map are opened below.
  grid.tiles.assign(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight), MapFileTile{1, 0, {}});
  int64_t offGrid = 0;
  for (int32_t ty = 0; ty < map.height; ++ty) {
    for (int32_t tx = 0; tx < map.width; ++tx) {
      if (!map.OnMap(tx, ty)) continue;
      const int64_t x = tx + shift.x;
      const int64_t y = shift.y - ty;
      if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight) ++offGrid;
      else grid.tiles[static_cast<size_t>(y * gridWidth + x)].blocked = walk.Blocked(tx, ty) ? 1 : 0;
    }
  }
  grid.notes.push_back("grid: " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) + ", Tiled (x, y) at (x " +
                       (shift.x < 0 ? "- " : "+ ") + std::to_string(std::llabs(shift.x)) + ", " + std::to_string(shift.y) +
                       " - y); tiles outside the Tiled map are blocked");
  if (offGrid > 0)
    grid.notes.push_back("warning: " + std::to_string(offGrid) +
                         " tiles of the Tiled map fall at negative coordinates (more than 36 columns before or "
                         "9 rows after the start): they are drawn, but nobody can walk there");
  return grid;
}

}  // namespace tiled::convert
