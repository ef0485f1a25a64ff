/*
 * Turns the results of the earlier stages into one Conversion: the shift, the notes and the files.
 * The notes come first, in a fixed order from the scale and placement to the warnings and the
 * sprites' own, and several summary lines are left out when their count is zero. The grid and
 * scenery are then moved into a MapFile, which is encoded once it is complete. Grid, scenery and
 * sprites arrive by value so that their contents can be moved out, while the walls are only read
 * and their notes copied.
 */
#include "content/tiled/convert/write.h"

#include <cstdio>
#include <string>
#include <utility>

namespace tiled::convert {

namespace {

// "1 object that is not a tile", "2 objects that are not tiles".
std::string Count(size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Format(double value) {
  char text[32];
  // Four significant digits, without trailing zeros: 1.0 prints as "1", 0.625 as "0.625" and 1.0 /
  // 3 as "0.3333".
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

Conversion Write(const Map& map, const Scale& scale, const Walls& walls, const Placement& placement, Grid grid,
                 Scenery scenery, const std::vector<uint8_t>& walker, Sprites sprites) {
  Conversion out;
  out.shiftX = static_cast<int32_t>(placement.shift.x);
  out.shiftY = static_cast<int32_t>(placement.shift.y);
  out.notes.push_back("scale: Tiled tiles of " + std::to_string(map.tileWidth) + " x " + std::to_string(map.tileHeight) +
                      " become 40 x 20 diamonds: images scaled by " + Format(scale.x) + " across and " +
                      Format(scale.y) + " down (area average)");
  out.notes.push_back(placement.note);
  for (std::string& note : grid.notes) out.notes.push_back(std::move(note));
  if (scenery.hiddenLayers > 0)
    out.notes.push_back("skipped " + Count(scenery.hiddenLayers, "hidden tile layer", "hidden tile layers"));
  if (walls.skippedShapes > 0)
    out.notes.push_back("skipped " +
                        Count(walls.skippedShapes, "object that is not a tile", "objects that are not tiles"));
  // The ground's size has to be read before `scenery.statics` is moved into the file further down,
  // or the count would no longer be reliable. This line is written even when its counts are zero;
  // only the animated and still tile parts are optional.
  out.notes.push_back("objects: " + std::to_string(scenery.statics.size()) + " static (the ground) and " +
                      std::to_string(scenery.standing) + " dynamic (standing up) from tile layers, " +
                      std::to_string(scenery.tileObjects) + " dynamic from tile objects" +
                      (scenery.animated == 0
                           ? ""
                           : "; " + Count(scenery.animated, "animated tile", "animated tiles") +
                                 " (looping dynamic objects)") +
                      (scenery.overLifted == 0
                           ? ""
                           : "; " + Count(scenery.overLifted, "still tile", "still tiles") +
                                 " over animated ground (dynamic with it)"));
  for (std::string& note : scenery.notes) out.notes.push_back(std::move(note));
  if (scenery.raisedFloors > 0)
    out.notes.push_back("raised ground: " + Count(scenery.raisedFloors, "flat tile", "flat tiles") +
                        " of lifted layers, dynamic, drawn under the figures on them; " +
                        Count(scenery.blockedUnderRaised, "cell", "cells") +
                        " inside the blocks that carry it blocked");
  if (scenery.props > 0)
    out.notes.push_back("props in pieces: " + Count(scenery.pieces, "tile", "tiles") + " of tile layers make up " +
                        Count(scenery.props, "prop", "props") + ", each ordered as one object");
  for (const std::string& note : walls.walk.Notes()) out.notes.push_back(note);
  for (const std::string& warning : walls.warnings) out.notes.push_back(warning);
  for (std::string& note : sprites.notes) out.notes.push_back(std::move(note));

  MapFile file;
  file.width = grid.width;
  file.height = grid.height;
  file.tiles = std::move(grid.tiles);
  file.statics = std::move(scenery.statics);
  // The start the client puts the figures on, and the animated tiles' looping clocks.
  file.hasStart = true;
  file.startX = static_cast<int16_t>(placement.startX + placement.shift.x);
  // Our y runs against Tiled's, so the start is subtracted from the shift, as for tile objects:
  // shift (5, 40) and start (3, 12) give (8, 28). Both results must fit in 16 bits.
  file.startY = static_cast<int16_t>(placement.shift.y - placement.startY);
  for (Placed& entry : scenery.placed) {
    // The index is taken before the push, so it is the one this entry is about to get: with two
    // dynamics already in the file, a looping third is noted as 2. The looping list therefore
    // depends on the order of `scenery.placed` being kept.
    if (entry.looping) file.looping.push_back(static_cast<uint32_t>(file.dynamics.size()));
    file.dynamics.push_back(std::move(entry.object));
  }
  out.files.push_back({"map_01.map", EncodeMapFile(file)});
  out.files.push_back({"walker.spr", walker});
  for (OutputFile& sprite : sprites.files) out.files.push_back(std::move(sprite));
  return out;
}

}  // namespace tiled::convert
