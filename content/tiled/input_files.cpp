/*
 * Collects the map's listed files, then tileset, tile and layer pictures, through one lambda that
 * skips empty paths and uses a set to keep only the first of any duplicates.
 */
#include "content/tiled/input_files.h"

#include <unordered_set>

namespace tiled {

std::vector<std::string> InputFiles(const Map& map) {
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  const auto add = [&](const std::string& path) {
    if (!path.empty() && seen.insert(path).second) files.push_back(path);
  };
  for (const std::string& file : map.files) add(file);
  for (const Tileset& tileset : map.tilesets) {
    add(tileset.imagePath);
    for (const auto& [id, tile] : tileset.tiles) add(tile.imagePath);
  }
  for (const Layer& layer : map.layers) add(layer.imagePath);
  return files;
}

}  // namespace tiled
