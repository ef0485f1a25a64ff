// The conversion as a row of stages (content/tiled/convert/), each taking what the ones before
// it made: the map accepted, what blocks, the start, the tiles and their depth order (image
// layers among them), the sprites, and the files written.
#include "content/tiled/map_converter.h"

#include <utility>

#include "content/map_writer.h"

#include "fileio/message_text.h"
#include "content/tiled/convert/accept.h"
#include "content/tiled/convert/pictures.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/sprites.h"
#include "content/tiled/convert/start_cover.h"
#include "content/tiled/convert/walls.h"
#include "content/tiled/convert/write.h"

namespace tiled {

namespace {

bool Convert(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, const StartOption& start,
             Conversion& conversion, std::string& error) {
  using namespace convert;
  Scale scale;
  if (!AcceptMap(map, scale, error)) return false;
  Walls walls(map, rules);
  if (!MarkObjects(map, walls, error)) return false;
  // The whole map lands on the grid, wherever the start is.
  Shift shift;
  if (!ShiftMap(map, shift, error)) return false;
  StartMarker marker;
  if (!FindStartMarker(map, marker, error)) return false;
  Grid grid = LayGrid(map, walls.walk, shift);
  Pictures pictures(map);
  Scenery scenery;
  if (!start.given) scenery.startMarker = marker.object;
  if (!DrawLayers(map, scale, shift, pictures, scenery, error) ||
      !PlaceTileObjects(map, scale, shift, pictures, scenery, error))
    return false;
  BlockUnderRaisedGround(scenery, shift, grid);
  // The start is picked knowing what stands where, so that the figure is not hidden at once.
  Placement placement;
  const GivenStart given{start.given, start.x, start.y};
  const std::vector<uint8_t> covered =
      start.given || marker.found ? std::vector<uint8_t>() : CoveredCells(map, shift, scenery, pictures);
  if (!PlaceStart(map, walls.walk, shift, given, marker, covered, placement, error)) return false;
  NoteReach(map, placement.startX, placement.startY, walls);
  if (scenery.animated > MaxLoopingObjects()) {
    error = map.path + ": " + std::to_string(scenery.animated) + " animated tiles, more than the " +
            std::to_string(MaxLoopingObjects()) + " a map file can list";
    return false;
  }
  SortBackToFront(scenery.placed);
  Sprites sprites;
  if (!BuildSprites(map, scenery.frames, std::move(scenery.imageLayers), pictures, sprites, error)) return false;
  conversion = Write(map, scale, walls, placement, std::move(grid), std::move(scenery), walker, std::move(sprites));
  for (const std::string& note : pictures.Notes()) conversion.notes.push_back(note);
  return true;
}

}  // namespace

bool ConvertMap(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, const StartOption& start,
                Conversion& conversion, std::string& error) {
  conversion = Conversion{};
  if (Convert(map, walker, rules, start, conversion, error)) return true;
  conversion = Conversion{};
  // Names from the map and its tilesets may hold line breaks; a message is one line.
  error = fileio::OneLine(error);
  return false;
}

}  // namespace tiled
