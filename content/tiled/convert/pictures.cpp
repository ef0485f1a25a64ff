/*
 * Supplies tile images, keeping each decoded picture and each cut tile for later calls. Tile looks
 * in its cache and on a miss takes the image from a collection's own file or cuts it from the
 * sheet; both ways get their source through Decoded. The pictures and the tile copies are held at
 * the same time, so each is charged to the budget. Failures are not cached, so asking again tries
 * again.
 */
#include "content/tiled/convert/pictures.h"

#include <algorithm>

#include "content/tiled/convert/quote.h"

namespace tiled::convert {

namespace {

// Tile images beyond this are refused: resampling holds four floats per source row and
// destination column.
constexpr int32_t kMaxTileImageSide = 2048;

}  // namespace

const content::RgbaImage* Pictures::Tile(size_t tileset, uint32_t localId, std::string& error) {
  const auto key = std::make_pair(tileset, localId);
  auto it = tiles_.find(key);
  if (it == tiles_.end()) {
    const Tileset& set = map_.tilesets[tileset];
    const std::string where = set.origin + ": tileset " + Quote(set.name) + ", tile " + std::to_string(localId);
    content::RgbaImage image;
    // A tileset without a sheet image is a collection of single images.
    const bool cut = set.imagePath.empty() ? CollectionTile(set, localId, where, image, error)
                                           : SheetTile(set, localId, where, image, error);
    if (!cut) return nullptr;
    it = tiles_.emplace(key, std::move(image)).first;
  }
  return &it->second;
}

bool Pictures::CollectionTile(const Tileset& tileset, uint32_t localId, const std::string& where,
                              content::RgbaImage& image, std::string& error) {
  const auto it = tileset.tiles.find(localId);
  if (it == tileset.tiles.end() || it->second.imagePath.empty()) {
    error = where + ": the tile has no image";
    return false;
  }
  const content::RgbaImage* decoded = Decoded(it->second.imagePath, tileset, error);
  if (decoded == nullptr) {
    // Decoded has put its reason in `error`, which becomes the tail of the longer message.
    error = where + ": image " + it->second.imagePath + ": " + error;
    return false;
  }
  // A side of 2048 pixels passes and 2049 is refused, before the copy is charged.
  if (decoded->width > kMaxTileImageSide || decoded->height > kMaxTileImageSide) {
    error = where + ": image " + it->second.imagePath + " is larger than " + std::to_string(kMaxTileImageSide) +
            " pixels a side";
    return false;
  }
  if (!budget_.Take(decoded->rgba.size(), where, error)) return false;
  image = *decoded;
  return true;
}

bool Pictures::SheetTile(const Tileset& tileset, uint32_t localId, const std::string& where,
                         content::RgbaImage& image, std::string& error) {
  const content::RgbaImage* sheet = Decoded(tileset.imagePath, tileset, error);
  if (sheet == nullptr) {
    error = tileset.origin + ": tileset " + Quote(tileset.name) + ": image " + tileset.imagePath + ": " + error;
    return false;
  }
  const content::RgbaImage& picture = *sheet;
  // The pitch is the step from one tile to the next: 32-pixel tiles with a spacing of 2 start 34
  // pixels apart.
  const int64_t pitchX = int64_t{tileset.tileWidth} + tileset.spacing;
  const int64_t pitchY = int64_t{tileset.tileHeight} + tileset.spacing;
  // Tiled cuts the tiles from the image as it is: an image narrower than the tileset's columns
  // need holds fewer columns, and the ids run through those.
  const int64_t fitting =
      pitchX > 0 ? std::max<int64_t>(0, (picture.width - tileset.margin + tileset.spacing) / pitchX) : 0;
  // The last column needs no gap after it, so `fitting` adds one spacing to the width: 100 pixels
  // without margin at pitch 34 give 102 / 34 = 3 columns. A tileset that claims 5 is then read
  // with 3.
  int64_t columns = tileset.columns;
  const bool narrower = columns > 0 && fitting < columns;
  if (narrower) columns = fitting;
  // Without a stated column count it comes from the image, here with the margin taken off both
  // sides.
  if (columns <= 0 && !narrower)
    columns = pitchX > 0 ? (picture.width - 2 * int64_t{tileset.margin} + tileset.spacing) / pitchX : 0;
  // A sheet too narrow for even one column is no error: it goes on and yields an empty tile. The
  // id is checked against the tile count only when that count is above 0.
  if ((columns <= 0 && !narrower) || (tileset.tileCount > 0 && localId >= static_cast<uint32_t>(tileset.tileCount))) {
    error = where + ": the tile is not in the tileset";
    return false;
  }
  if (tileset.tileWidth > kMaxTileImageSide || tileset.tileHeight > kMaxTileImageSide) {
    error = where + ": tiles larger than " + std::to_string(kMaxTileImageSide) + " pixels a side are not supported";
    return false;
  }
  // Charged before the buffer is allocated, so a refused tile costs no memory.
  if (!budget_.Take(uint64_t(tileset.tileWidth) * uint64_t(tileset.tileHeight) * 4, where, error)) return false;
  image.width = tileset.tileWidth;
  image.height = tileset.tileHeight;
  // Zero bytes are fully transparent pixels, so the buffer is already the empty tile returned when
  // the image does not reach that far.
  image.rgba.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 0);
  // With 3 columns, pitch 34 and no margin, tile 7 is in column 1 and row 2, at (34, 68). The -1
  // marks a sheet without columns and keeps the division from having a zero divisor.
  const int64_t x = columns > 0 ? tileset.margin + static_cast<int64_t>(localId % columns) * pitchX : -1;
  const int64_t y = columns > 0 ? tileset.margin + static_cast<int64_t>(localId / columns) * pitchY : -1;
  // A narrower sheet is noted even when this tile lies inside it, because the reduced column count
  // changes which part of the image an id means.
  if (narrower || x < 0 || y < 0 || x + tileset.tileWidth > picture.width || y + tileset.tileHeight > picture.height)
    NoteSmallImage(tileset, picture);
  // A tile beyond the image is empty, as Tiled draws what the image holds.
  if (x < 0 || y < 0 || x + tileset.tileWidth > picture.width || y + tileset.tileHeight > picture.height) return true;
  for (int32_t row = 0; row < image.height; ++row) {
    // Copied row by row, as the sheet's rows are `picture.width` pixels long and the tile's only
    // `image.width`. The check above keeps every row inside the sheet.
    const uint8_t* from = &picture.rgba[(static_cast<size_t>(y + row) * static_cast<size_t>(picture.width) +
                                         static_cast<size_t>(x)) * 4];
    std::copy(from, from + static_cast<size_t>(image.width) * 4,
              &image.rgba[static_cast<size_t>(row) * static_cast<size_t>(image.width) * 4]);
  }
  return true;
}

void Pictures::NoteSmallImage(const Tileset& tileset, const content::RgbaImage& picture) {
  const std::string note = "warning: tileset " + Quote(tileset.name) + ": the image " + tileset.imagePath + " (" +
                           std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                           ") holds fewer tiles than the tileset says: the tiles it lacks are drawn empty";
  // Many tiles of one sheet can lead here; comparing the full text keeps one warning for each
  // tileset and image.
  if (std::find(notes_.begin(), notes_.end(), note) == notes_.end()) notes_.push_back(note);
}

const content::RgbaImage* Pictures::Decoded(const std::string& path, const Tileset& tileset, std::string& error) {
  // -1 stands for no transparent colour, so black, which is 0, still gets its own cache entry.
  const int64_t colour = tileset.hasTransparentColor ? int64_t{tileset.transparentColor} : -1;
  if (const auto it = decoded_.find({path, colour}); it != decoded_.end()) return &it->second;
  content::RgbaImage picture;
  if (colour < 0) {
    // The pixels left in the budget are passed along as a limit for the reader.
    if (!content::ReadPngFile(path, picture, error, budget_.PixelsLeft())) return nullptr;
    budget_.Take(picture.rgba.size(), path, error);
  } else {
    // Asks for the same file without a transparent colour, so tilesets that share an image but
    // differ in that colour decode it once.
    const content::RgbaImage* plain = Decoded(path, Tileset{}, error);
    if (plain == nullptr) return nullptr;
    if (!budget_.Take(plain->rgba.size(), path, error)) return nullptr;
    // Works on a copy, since the plain picture stays cached for others.
    picture = *plain;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
      const uint32_t rgb = uint32_t{picture.rgba[i]} << 16 | uint32_t{picture.rgba[i + 1]} << 8 | picture.rgba[i + 2];
      // Only an exact match turns transparent, and just its alpha changes; a colour one step away
      // stays visible.
      if (rgb == tileset.transparentColor) picture.rgba[i + 3] = 0;
    }
  }
  return &decoded_.emplace(std::make_pair(path, colour), std::move(picture)).first->second;
}

}  // namespace tiled::convert
