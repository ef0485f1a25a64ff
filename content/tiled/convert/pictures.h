// The tile pictures a conversion holds, counted against the run's picture budget: an image
// file decoded once however many tilesets and tiles name it, each tile's image cut out once.
// The stages that draw share it, and its budget, which also counts their frames and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "content/picture_budget.h"
#include "content/png_image.h"
#include "content/tiled/tiled_map.h"

namespace tiled::convert {

class Pictures {
 public:
  explicit Pictures(const Map& map) : map_(map) {}

  // The tile's image, read once; null with `error` when it cannot be had.
  const content::RgbaImage* Tile(size_t tileset, uint32_t localId, std::string& error);
  // What the run may still give to pictures.
  content::PictureBudget& Budget() { return budget_; }
  // Warnings, one line each: tileset images that hold fewer tiles than their tilesets say.
  const std::vector<std::string>& Notes() const { return notes_; }

 private:
  // An image-collection tile's own image, or a tile cut from its tileset's image.
  bool CollectionTile(const Tileset& tileset, uint32_t localId, const std::string& where, content::RgbaImage& image,
                      std::string& error);
  bool SheetTile(const Tileset& tileset, uint32_t localId, const std::string& where, content::RgbaImage& image,
                 std::string& error);
  // An image file decoded once, with a tileset's transparent colour applied to a copy of its
  // own; null with `error`.
  const content::RgbaImage* Decoded(const std::string& path, const Tileset& tileset, std::string& error);
  void NoteSmallImage(const Tileset& tileset, const content::RgbaImage& picture);

  const Map& map_;
  content::PictureBudget budget_;
  std::map<std::pair<std::string, int64_t>, content::RgbaImage> decoded_;  // by path and transparent colour
  std::map<std::pair<size_t, uint32_t>, content::RgbaImage> tiles_;
  std::vector<std::string> notes_;
};

}  // namespace tiled::convert
