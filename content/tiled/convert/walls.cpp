/*
 * Gathers into one Walkability what blocks and what is drawn, then warns when the figures have
 * nowhere to go. MarkObjects takes tile objects first, then shapes, then the image layers'
 * pictures, and blocks the undrawn cells last, because that step needs the drawn cells to be
 * known. It stops at the first shape that cannot be used. NoteReach only reads the finished marks,
 * so it belongs after MarkObjects, and it adds at most one warning to the shared Walls.
 */
#include "content/tiled/convert/walls.h"

#include <cmath>

#include "content/png_image.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/layer_paint.h"
#include "content/tiled/layer_shift.h"

namespace tiled::convert {

namespace {

// Image layer pictures beyond this are refused when drawn; here they only cover nothing.
constexpr uint64_t kMaxCoverPicturePixels = uint64_t{4096} * 4096;

void MarkTileObjects(const Map& map, Walkability& walk) {
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Objects) continue;
    // A collision layer's tile objects are never drawn; they are marks, hidden or not, while
    // the rules keep collision layers.
    const bool collision = IsCollisionLayer(layer);
    const bool marks = collision && walk.CollisionMarks(layer);
    // A collision layer that marks is taken even when hidden, one that does not is skipped even
    // when shown, and an ordinary layer counts only when visible.
    if (!marks && (collision || !layer.visible)) continue;
    const CellShift cells = LayerCellShift(map, layer);  // on the cell it is drawn over
    for (const Object& object : layer.objects) {
      int64_t a = 0;
      int64_t b = 0;
      // An object whose position is unusable is passed over here without an error. Marks, and
      // objects on a layer whose opacity byte is 0, show nothing, so the last argument is false
      // for them.
      if (object.name != "start" && (marks || object.visible) && object.gid != 0 && FootCell(map, object, a, b))
        walk.AddTileObject(object.gid, a + cells.dx, b + cells.dy, marks, !marks && OpacityByte(layer.opacity) > 0);
    }
  }
}

// The cells whose centres lie under an opaque pixel of a shown image layer's picture. A picture
// that cannot be read covers nothing here: drawing it says what is wrong.
void MarkPictures(const Map& map, Walkability& walk) {
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Image || !layer.visible || IsCollisionLayer(layer) || layer.imagePath.empty() ||
        OpacityByte(layer.opacity) == 0)
      continue;
    content::RgbaImage picture;
    std::string ignored;
    if (!content::ReadPngFile(layer.imagePath, picture, ignored, kMaxCoverPicturePixels) || picture.width <= 0 ||
        picture.height <= 0)
      continue;
    for (int32_t y = 0; y < map.height; ++y) {
      for (int32_t x = 0; x < map.width; ++x) {
        // The diamond's centre in Tiled's map pixels, then in the picture's.
        const double centreX = (static_cast<double>(x) - y + map.height) * map.tileWidth / 2.0;
        // With 64 x 32 tiles and a map 10 cells high, cell (0, 0) has its centre at (320, 16).
        const double centreY = (static_cast<double>(x) + y + 1) * map.tileHeight / 2.0;
        int64_t px = static_cast<int64_t>(std::floor(centreX - layer.offsetX));
        int64_t py = static_cast<int64_t>(std::floor(centreY - layer.offsetY));
        // The % operator keeps the sign of px, so adding the width and taking % again brings it
        // into range: -3 in a picture 10 wide becomes 7.
        if (layer.repeatX) px = ((px % picture.width) + picture.width) % picture.width;
        if (layer.repeatY) py = ((py % picture.height) + picture.height) % picture.height;
        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
        const uint8_t* pixel = &picture.rgba[(static_cast<size_t>(py) * static_cast<size_t>(picture.width) +
                                              static_cast<size_t>(px)) * 4];
        const uint32_t rgb = uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
        // Any alpha above 0 counts as drawn, however faint, unless the colour is the layer's
        // transparent one. One pixel decides for the whole cell.
        if (pixel[3] != 0 && !(layer.hasTransparentColor && rgb == layer.transparentColor)) walk.AddDrawn(x, y);
      }
    }
  }
}

}  // namespace

// On failure the marks made before the bad shape stay in `walls`.
bool MarkObjects(const Map& map, Walls& walls, std::string& error) {
  MarkTileObjects(map, walls.walk);
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Objects) continue;
    const bool layerMarks = walls.walk.MarksShapes(layer);
    for (const Object& object : layer.objects) {
      if (object.name == "start" || object.gid != 0) continue;
      bool marked = false;
      const Cover cover = walls.walk.AddShapeObject(object, layerMarks, marked);
      if (cover == Cover::Unusable) {
        error = map.path + ": object " + std::to_string(object.id) +
                (object.name.empty() ? "" : " " + Quote(object.name)) + " has an unusable position, size or points";
        return false;
      }
      if (cover == Cover::TooMuch) {
        error = map.path + ": the shapes that block are too many or too large to fill together (more than " +
                std::to_string(kMaxCoverWork) + " cells and edge crossings)";
        return false;
      }
      if (!marked && layer.visible && object.visible) ++walls.skippedShapes;
    }
  }
  MarkPictures(map, walls.walk);
  walls.walk.BlockVoid(map);
  return true;
}

void NoteReach(const Map& map, int32_t startX, int32_t startY, Walls& walls) {
  const Walkability& walk = walls.walk;
  // The bounds are tested first, so `map` and `walk` are not asked about cells outside the map,
  // where neighbours of a start on the edge can lie.
  const auto free = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < map.width && y < map.height && map.OnMap(x, y) && !walk.Blocked(x, y);
  };
  int64_t freeCells = 0;
  for (int32_t y = 0; y < map.height; ++y)
    for (int32_t x = 0; x < map.width; ++x) freeCells += free(x, y) ? 1 : 0;
  if (freeCells == 0) {
    walls.warnings.push_back("warning: every cell of the map is blocked: nobody can move");
    return;
  }
  // Looking at the eight neighbours is enough, since any way out of the start passes through one
  // of them first.
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if ((dx != 0 || dy != 0) && free(startX + dx, startY + dy)) return;
  walls.warnings.push_back("warning: no other cell can be reached from the start, Tiled tile (" +
                           std::to_string(startX) + ", " + std::to_string(startY) + ")");
}

}  // namespace tiled::convert
