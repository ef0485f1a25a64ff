// The conversion as a row of stages (content/tiled/convert/), each taking what the ones before
// it made: the map accepted, what blocks, the start, the tiles and their depth order (image
// layers among them), the sprites, and the files written.
#include "content/tiled/map_converter.h"

#include <utility>

#include "fileio/message_text.h"
#include "content/tiled/convert/accept.h"
#include "content/tiled/convert/pictures.h"
#include "content/tiled/convert/placement.h"
#include "content/tiled/convert/scenery.h"
#include "content/tiled/convert/sprites.h"
#include "content/tiled/convert/walls.h"
#include "content/tiled/convert/write.h"

namespace tiled {

namespace {

bool Convert(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, Conversion& conversion,
             std::string& error) {
  using namespace convert;
  Scale scale;
  if (!AcceptMap(map, scale, error)) return false;
  // What blocks is known before the start is placed: the start must be free.
  Walls walls(map, rules);
  if (!MarkObjects(map, walls, error)) return false;
  Placement placement;
  if (!PlaceMap(map, walls.walk, placement, error)) return false;
  NoteReach(map, placement.startX, placement.startY, walls);
  Grid grid = LayGrid(map, walls.walk, placement.shift);
  Pictures pictures(map);
  Scenery scenery;
  if (!DrawLayers(map, scale, placement.shift, pictures, scenery, error) ||
      !PlaceTileObjects(map, scale, placement.shift, pictures, scenery, error))
    return false;
  BlockUnderRaisedGround(scenery, placement.shift, grid);
  SortBackToFront(scenery.placed);
  Sprites sprites;
  if (!BuildSprites(map, scenery.frames, std::move(scenery.imageLayers), pictures, sprites, error)) return false;
  conversion = Write(map, scale, walls, placement, std::move(grid), std::move(scenery), walker, std::move(sprites));
  for (const std::string& note : pictures.Notes()) conversion.notes.push_back(note);
  return true;
}

}  // namespace

bool ConvertMap(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, Conversion& conversion,
                std::string& error) {
  conversion = Conversion{};
  if (Convert(map, walker, rules, conversion, error)) return true;
  conversion = Conversion{};
  // Names from the map and its tilesets may hold line breaks; a message is one line.
  error = fileio::OneLine(error);
  return false;
}

}  // namespace tiled
