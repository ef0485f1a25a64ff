#include "content/tiled/convert/walls.h"

#include "content/tiled/convert/quote.h"
#include "content/tiled/convert/tile_refs.h"
#include "content/tiled/layer_shift.h"

namespace tiled::convert {

namespace {

void MarkTileObjects(const Map& map, Walkability& walk) {
  for (const Layer& layer : map.layers) {
    if (layer.kind != Layer::Kind::Objects || !layer.visible) continue;
    const CellShift cells = LayerCellShift(map, layer);  // on the cell it is drawn over
    for (const Object& object : layer.objects) {
      int64_t a = 0;
      int64_t b = 0;
      if (object.name != "start" && object.visible && object.gid != 0 && FootCell(map, object, a, b))
        walk.AddTileObject(object.gid, a + cells.dx, b + cells.dy);
    }
  }
}

}  // namespace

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
  return true;
}

}  // namespace tiled::convert
