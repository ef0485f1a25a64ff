#include "content/tiled/map_converter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "content/map_writer.h"
#include "content/picture_budget.h"
#include "content/png_image.h"
#include "content/sprite_writer.h"
#include "content/tiled/image_layer.h"
#include "content/tiled/layer_paint.h"
#include "content/tiled/resample.h"
#include "content/tiled/standing_tiles.h"
#include "content/tiled/start_placement.h"
#include "content/tiled/tileset_files.h"
#include "fileio/message_text.h"
#include "sprite/sprite_list_writer.h"

namespace tiled {

namespace {

constexpr int32_t kMaxFrameSide = 4096;
// Offsets beyond this in Tiled's pixels cannot be drawn anywhere sensible.
constexpr double kMaxOffset = 100000;
// Tile images beyond this are refused: resampling holds four floats per source row and
// destination column.
constexpr int32_t kMaxTileImageSide = 2048;

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// The start tile as the notes show where the start went: "(X, Y)".
std::string StartTileText() {
  return "(" + std::to_string(kStartTile.x) + ", " + std::to_string(kStartTile.y) + ")";
}

// "1 object that is not a tile", "2 objects that are not tiles".
std::string Count(size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Format(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

// Sprite file names come from tileset names: only characters safe in a file name and in the
// blank-separated sprite list are kept, so a name can never point outside the folder.
std::string SafeFileStem(const std::string& name) {
  std::string stem;
  for (char c : name) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    stem += safe ? c : '_';
    if (stem.size() == 40) break;
  }
  return stem.empty() ? std::string("tileset") : stem;
}

// One picture the converter needs as a frame: a tile's image, flipped, scaled and placed
// relative to the drawing point of the tile it stands on. Positions are kept in 1/256 pixel.
struct FrameRequest {
  size_t tileset = 0;
  uint32_t localId = 0;
  bool flipH = false;
  bool flipV = false;
  int64_t left = 0;
  int64_t top = 0;
  int64_t scaleX = 0;  // in 1/65536
  int64_t scaleY = 0;
  bool object = false;
  uint8_t alpha = 255;       // the layer's opacity
  uint32_t tint = 0xFFFFFF;  // the layer's tint
  auto Key() const { return std::tie(tileset, localId, flipH, flipV, left, top, scaleX, scaleY, object, alpha, tint); }
  bool operator<(const FrameRequest& other) const { return Key() < other.Key(); }
};

struct ActionRef {
  std::string name;
  int32_t key = 0;
};

class Converter {
 public:
  Converter(const Map& map, const WalkRules& rules, Conversion& conversion)
      : map_(map), rules_(rules), out_(conversion) {}

  bool Run(const std::vector<uint8_t>& walker, std::string& error);

 private:
  bool CheckSupported(std::string& error) const;
  bool FindStart(const Walkability& walk, int32_t& startX, int32_t& startY, std::string& error) const;
  // The tileset of a global id (flags cleared), or false.
  bool Resolve(uint32_t gid, size_t& tileset, uint32_t& localId) const;
  // `where` makes the message's prefix, only when there is something to say: building it for
  // every tile costs the layer name's length times the tiles.
  template <class Where>
  bool CheckFlags(uint32_t gid, const Where& where, std::string& error) const;
  bool TileImage(size_t tileset, uint32_t localId, content::RgbaImage& image, std::string& error);
  // The tile's image, read once; null with `error` when it cannot be had.
  const content::RgbaImage* CachedTileImage(size_t tileset, uint32_t localId, std::string& error);
  // An image file decoded once however many tilesets and tiles name it, with a tileset's
  // transparent colour applied to a copy of its own; null with `error`.
  const content::RgbaImage* Decoded(const std::string& path, const Tileset& tileset, std::string& error);
  ActionRef Request(const FrameRequest& request);
  // The frame of `request`, resampled, made and added to `file` as action `ref`; what it holds
  // meanwhile is counted, and what the file keeps.
  bool AddTileFrame(const FrameRequest& request, const ActionRef& ref, SpriteFileBuilder& file, std::string& error);
  // `action`, of `bytes` in the file, added to `file`: the bytes taken from the budget for as
  // long as the file is held, and the copy a file that must grow makes while it is made.
  bool AddAction(SpriteFileBuilder& file, const SpriteFileAction& action, uint64_t bytes, const std::string& what,
                 std::string& error);
  bool BuildSprites(std::string& error);
  // The layer's picture as static objects at the end of `statics`, its frames kept for the
  // image layers' sprite.
  bool AddImageLayer(const Layer& layer, int64_t shiftX, int64_t shiftY, std::vector<MapFileStatic>& statics,
                     std::string& error);
  // After the tilesets' sprites.
  int32_t ImageLayerSpriteId() const { return kFirstTilesetSpriteId + static_cast<int32_t>(map_.tilesets.size()); }
  // How far the tile's picture rises above the top corner of its diamond, in Tiled's pixels.
  double Rise(size_t tileset, uint32_t localId, bool flipV, const content::RgbaImage& image, double offsetY);
  // The Tiled cell under a tile object's foot point (a point on a corner belongs to the tile
  // above it); false when the position is unusable.
  bool FootCell(const Object& object, int64_t& a, int64_t& b) const;

  const Map& map_;
  const WalkRules& rules_;
  Conversion& out_;
  double scaleX_ = 1;
  double scaleY_ = 1;
  std::map<std::pair<std::string, int64_t>, content::RgbaImage> decoded_;  // by path and transparent colour
  std::map<std::pair<size_t, uint32_t>, content::RgbaImage> tileImages_;
  content::PictureBudget budget_;
  std::map<FrameRequest, ActionRef> actions_;
  std::map<std::pair<size_t, std::string>, int32_t> nextKey_;
  std::map<std::tuple<size_t, uint32_t, bool>, int32_t> topRows_;
  SpriteFileBuilder imageLayers_{SpriteFile{}};  // every image layer's pieces, one action each
};

bool Converter::CheckSupported(std::string& error) const {
  const std::string& where = map_.path + ": ";
  // The readers crop infinite maps and re-index staggered ones: what arrives here is finite.
  if (map_.infinite) {
    error = where + "an infinite map must be cropped before it converts";
    return false;
  }
  if (map_.orientation == "orthogonal") {
    error = where + "orthogonal maps are not supported; only isometric maps convert";
    return false;
  }
  if (map_.orientation == "hexagonal") {
    error = where + "hexagonal maps are not supported; only isometric maps convert";
    return false;
  }
  if (map_.orientation != "isometric") {
    error = where + "unknown map orientation " + Quote(map_.orientation) + "; only isometric maps convert";
    return false;
  }
  if (map_.tileWidth <= 0 || map_.tileHeight <= 0 || map_.tileWidth > kMaxTileSide || map_.tileHeight > kMaxTileSide) {
    error = where + "the tile size " + std::to_string(map_.tileWidth) + " x " + std::to_string(map_.tileHeight) +
            " is not usable";
    return false;
  }
  if (!map_.onMap.empty() && map_.onMap.size() != static_cast<size_t>(map_.width) * static_cast<size_t>(map_.height)) {
    error = where + "the map's cells do not match its size";
    return false;
  }
  for (const Layer& layer : map_.layers) {
    if (layer.kind == Layer::Kind::Tiles &&
        layer.gids.size() != static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height)) {
      error = where + "layer " + Quote(layer.name) + " holds no cells";
      return false;
    }
    if (!(std::fabs(layer.offsetX) <= kMaxOffset && std::fabs(layer.offsetY) <= kMaxOffset)) {
      error = where + "layer " + Quote(layer.name) + " has an unusable offset";
      return false;
    }
  }
  for (const Tileset& tileset : map_.tilesets) {
    if (tileset.imagePath.empty() && tileset.tiles.empty()) continue;
    if (!tileset.imagePath.empty() && (tileset.tileWidth <= 0 || tileset.tileHeight <= 0 ||
                                       tileset.tileWidth > kMaxTileSide || tileset.tileHeight > kMaxTileSide)) {
      error = tileset.origin + ": tileset " + Quote(tileset.name) + " has no usable tile size";
      return false;
    }
    if (std::llabs(int64_t{tileset.offsetX}) > kMaxOffset || std::llabs(int64_t{tileset.offsetY}) > kMaxOffset) {
      error = tileset.origin + ": tileset " + Quote(tileset.name) + " has an unusable tile offset";
      return false;
    }
  }
  return true;
}

bool Converter::FindStart(const Walkability& walk, int32_t& startX, int32_t& startY, std::string& error) const {
  for (const Layer& layer : map_.layers) {
    if (layer.kind != Layer::Kind::Objects) continue;
    for (const Object& object : layer.objects) {
      if (object.name != "start") continue;
      const double fx = std::floor(object.x / map_.tileHeight);
      const double fy = std::floor(object.y / map_.tileHeight);
      if (!(fx >= 0 && fx < map_.width && fy >= 0 && fy < map_.height)) {
        error = map_.path + ": the start object lies outside the map";
        return false;
      }
      startX = static_cast<int32_t>(fx);
      startY = static_cast<int32_t>(fy);
      out_.notes.push_back("start: Tiled tile (" + std::to_string(startX) + ", " + std::to_string(startY) +
                           ") from the object \"start\" becomes tile " + StartTileText());
      return true;
    }
  }
  // No start named: a cell one can stand on, from which the whole map can be walked.
  const StartCell cell = PlaceStart(
      map_.width, map_.height, [this, &walk](int32_t x, int32_t y) { return map_.OnMap(x, y) && !walk.Blocked(x, y); },
      [&walk](int32_t x, int32_t y) { return walk.HasGround(x, y); });
  startX = cell.x;
  startY = cell.y;
  const std::string tile = "Tiled tile (" + std::to_string(startX) + ", " + std::to_string(startY) + ")";
  std::string why;
  if (cell.wholeMapOnGrid)
    why = cell.onGround ? "the free tile nearest the centre from which the whole map can be walked"
                        : "the free tile nearest the centre from which the whole map can be walked (no ground there)";
  else if (cell.onGround)
    why = "the free tile nearest the centre (every tile that keeps the whole map on the grid is blocked)";
  else
    why = "the centre (the map has no free tile with ground)";
  out_.notes.push_back("start: no object \"start\"; " + tile + ", " + why + ", becomes tile " + StartTileText());
  return true;
}

bool Converter::FootCell(const Object& object, int64_t& a, int64_t& b) const {
  const double fx = object.x / map_.tileHeight;
  const double fy = object.y / map_.tileHeight;
  if (!std::isfinite(fx) || !std::isfinite(fy) || std::fabs(fx) > 1e6 || std::fabs(fy) > 1e6) return false;
  a = static_cast<int64_t>(std::ceil(fx)) - 1;
  b = static_cast<int64_t>(std::ceil(fy)) - 1;
  return true;
}

double Converter::Rise(size_t tileset, uint32_t localId, bool flipV, const content::RgbaImage& image, double offsetY) {
  const auto key = std::make_tuple(tileset, localId, flipV);
  auto it = topRows_.find(key);
  if (it == topRows_.end()) it = topRows_.emplace(key, TopmostOpaqueRow(image, flipV)).first;
  // The image's bottom sits on the diamond's bottom corner, moved by the offsets.
  return image.height - it->second - map_.tileHeight - map_.tilesets[tileset].offsetY - offsetY;
}

bool Converter::Resolve(uint32_t gid, size_t& tileset, uint32_t& localId) const {
  const uint32_t id = gid & kGidMask;
  for (size_t i = map_.tilesets.size(); i-- > 0;) {
    if (map_.tilesets[i].firstGid <= id && map_.tilesets[i].firstGid != 0) {
      tileset = i;
      localId = id - map_.tilesets[i].firstGid;
      return true;
    }
  }
  return false;
}

// A tileset holds the ids below its tile count, or, for image collections, the tiles it lists.
bool Holds(const Tileset& tileset, uint32_t localId) {
  if (tileset.imagePath.empty()) {
    const auto it = tileset.tiles.find(localId);
    return it != tileset.tiles.end() && !it->second.imagePath.empty();
  }
  return tileset.tileCount <= 0 || localId < static_cast<uint32_t>(tileset.tileCount);
}

template <class Where>
bool Converter::CheckFlags(uint32_t gid, const Where& where, std::string& error) const {
  if ((gid & (kFlipDiagonal | kRotateHexagonal)) != 0) {
    error = map_.path + ": " + where() + " is rotated (flipped diagonally); rotated tiles are not supported, only "
                                       "horizontal and vertical flips";
    return false;
  }
  size_t tileset = 0;
  uint32_t localId = 0;
  if (!Resolve(gid, tileset, localId) || !Holds(map_.tilesets[tileset], localId)) {
    error = map_.path + ": " + where() + " has tile id " + std::to_string(gid & kGidMask) + ", which no tileset holds";
    return false;
  }
  return true;
}

const content::RgbaImage* Converter::Decoded(const std::string& path, const Tileset& tileset, std::string& error) {
  const int64_t colour = tileset.hasTransparentColor ? int64_t{tileset.transparentColor} : -1;
  if (const auto it = decoded_.find({path, colour}); it != decoded_.end()) return &it->second;
  content::RgbaImage picture;
  if (colour < 0) {
    if (!content::ReadPngFile(path, picture, error, budget_.PixelsLeft())) return nullptr;
    budget_.Take(picture.rgba.size(), path, error);
  } else {
    const content::RgbaImage* plain = Decoded(path, Tileset{}, error);
    if (plain == nullptr) return nullptr;
    if (!budget_.Take(plain->rgba.size(), path, error)) return nullptr;
    picture = *plain;
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
      const uint32_t rgb = uint32_t{picture.rgba[i]} << 16 | uint32_t{picture.rgba[i + 1]} << 8 | picture.rgba[i + 2];
      if (rgb == tileset.transparentColor) picture.rgba[i + 3] = 0;
    }
  }
  return &decoded_.emplace(std::make_pair(path, colour), std::move(picture)).first->second;
}

bool Converter::TileImage(size_t index, uint32_t localId, content::RgbaImage& image, std::string& error) {
  const Tileset& tileset = map_.tilesets[index];
  const std::string where = tileset.origin + ": tileset " + Quote(tileset.name) + ", tile " + std::to_string(localId);
  if (tileset.imagePath.empty()) {
    const auto it = tileset.tiles.find(localId);
    if (it == tileset.tiles.end() || it->second.imagePath.empty()) {
      error = where + ": the tile has no image";
      return false;
    }
    const content::RgbaImage* decoded = Decoded(it->second.imagePath, tileset, error);
    if (decoded == nullptr) {
      error = where + ": image " + it->second.imagePath + ": " + error;
      return false;
    }
    if (decoded->width > kMaxTileImageSide || decoded->height > kMaxTileImageSide) {
      error = where + ": image " + it->second.imagePath + " is larger than " + std::to_string(kMaxTileImageSide) +
              " pixels a side";
      return false;
    }
    if (!budget_.Take(decoded->rgba.size(), where, error)) return false;
    image = *decoded;
    return true;
  }
  const content::RgbaImage* sheet = Decoded(tileset.imagePath, tileset, error);
  if (sheet == nullptr) {
    error = tileset.origin + ": tileset " + Quote(tileset.name) + ": image " + tileset.imagePath + ": " + error;
    return false;
  }
  const content::RgbaImage& picture = *sheet;
  const int64_t pitchX = int64_t{tileset.tileWidth} + tileset.spacing;
  const int64_t pitchY = int64_t{tileset.tileHeight} + tileset.spacing;
  int64_t columns = tileset.columns;
  if (columns <= 0) columns = pitchX > 0 ? (picture.width - 2 * int64_t{tileset.margin} + tileset.spacing) / pitchX : 0;
  if (columns <= 0 || (tileset.tileCount > 0 && localId >= static_cast<uint32_t>(tileset.tileCount))) {
    error = where + ": the tile is not in the tileset";
    return false;
  }
  const int64_t x = tileset.margin + static_cast<int64_t>(localId % columns) * pitchX;
  const int64_t y = tileset.margin + static_cast<int64_t>(localId / columns) * pitchY;
  if (tileset.tileWidth > kMaxTileImageSide || tileset.tileHeight > kMaxTileImageSide) {
    error = where + ": tiles larger than " + std::to_string(kMaxTileImageSide) + " pixels a side are not supported";
    return false;
  }
  if (x < 0 || y < 0 || x + tileset.tileWidth > picture.width || y + tileset.tileHeight > picture.height) {
    error = where + ": the tile lies outside the tileset image " + tileset.imagePath;
    return false;
  }
  if (!budget_.Take(uint64_t(tileset.tileWidth) * uint64_t(tileset.tileHeight) * 4, where, error)) return false;
  image.width = tileset.tileWidth;
  image.height = tileset.tileHeight;
  image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
  for (int32_t row = 0; row < image.height; ++row) {
    const uint8_t* from = &picture.rgba[(static_cast<size_t>(y + row) * static_cast<size_t>(picture.width) +
                                         static_cast<size_t>(x)) * 4];
    std::copy(from, from + static_cast<size_t>(image.width) * 4,
              &image.rgba[static_cast<size_t>(row) * static_cast<size_t>(image.width) * 4]);
  }
  return true;
}

const content::RgbaImage* Converter::CachedTileImage(size_t tileset, uint32_t localId, std::string& error) {
  const auto key = std::make_pair(tileset, localId);
  auto it = tileImages_.find(key);
  if (it == tileImages_.end()) {
    content::RgbaImage image;
    if (!TileImage(tileset, localId, image, error)) return nullptr;
    it = tileImages_.emplace(key, std::move(image)).first;
  }
  return &it->second;
}

ActionRef Converter::Request(const FrameRequest& request) {
  const auto it = actions_.find(request);
  if (it != actions_.end()) return it->second;
  ActionRef ref;
  ref.name = request.object ? "object" : "tile";
  ref.key = nextKey_[{request.tileset, ref.name}]++;
  actions_.emplace(request, ref);
  return ref;
}

// `image` mirrored as asked.
content::RgbaImage Flipped(const content::RgbaImage& image, bool horizontal, bool vertical) {
  content::RgbaImage out = image;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      const int32_t sx = horizontal ? image.width - 1 - x : x;
      const int32_t sy = vertical ? image.height - 1 - y : y;
      std::copy_n(&image.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(image.width) + static_cast<size_t>(sx)) * 4], 4,
                  &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4]);
    }
  }
  return out;
}

bool AllOrNothing(const content::RgbaImage& image) {
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 0 && image.rgba[i] != 255) return false;
  return true;
}

// The colour key of a frame: the highest colour at or below magenta that no visible pixel has.
// Found among the visible colours sorted, which the caller counts as 4 bytes a pixel.
uint32_t UnusedKey(const content::RgbaImage& image) {
  std::vector<uint32_t> used;
  // Room for every pixel: pages the transparent ones would fill are never touched.
  used.reserve(image.rgba.size() / 4);
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const uint8_t* p = &image.rgba[i];
    if (p[3] != 0) used.push_back(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
  }
  std::sort(used.begin(), used.end());
  uint32_t key = 0xFF00FF;
  while (std::binary_search(used.begin(), used.end(), key)) --key;
  return key;
}

// The bytes MakeFrame holds at most for a frame of `pixels` pixels: the visible colours while it
// looks for a key, then the frame's colours and plane.
uint64_t MakeFrameBytes(uint64_t pixels) { return pixels * 5; }

// A frame from straight-alpha pixels: fully transparent pixels take a colour key no visible
// pixel has; any partly transparent pixel makes the frame translucent, its alpha the plane.
SpriteFileFrame MakeFrame(const content::RgbaImage& image, int32_t originX, int32_t originY) {
  SpriteFileFrame frame;
  frame.width = static_cast<uint16_t>(image.width);
  frame.height = static_cast<uint16_t>(image.height);
  frame.anchorX = static_cast<int16_t>(-originX);
  frame.anchorY = static_cast<int16_t>(-originY);
  frame.hasPixels = true;
  const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  bool translucent = false;
  for (size_t i = 0; i < count && !translucent; ++i) translucent = image.rgba[i * 4 + 3] != 0 && image.rgba[i * 4 + 3] != 255;
  const uint32_t key = UnusedKey(image);
  frame.colorKey = (key >> 16) | (key & 0xFF00) | (key & 0xFF) << 16;  // red in the low byte
  frame.pixels.resize(count);
  if (translucent) {
    frame.flags = 1;
    frame.plane.resize(count);
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    frame.pixels[i] = p[3] == 0 ? key : uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    if (translucent) frame.plane[i] = p[3];
  }
  return frame;
}

bool Converter::AddAction(SpriteFileBuilder& file, const SpriteFileAction& action, uint64_t bytes,
                          const std::string& what, std::string& error) {
  content::PictureCharge copy(budget_);
  if (file.Size() + bytes > file.Capacity() && !copy.Take(file.Size(), what, error)) return false;
  if (!budget_.Take(bytes, what, error)) return false;
  file.Add(action);
  return true;
}

bool Converter::AddTileFrame(const FrameRequest& request, const ActionRef& ref, SpriteFileBuilder& file,
                             std::string& error) {
  const Tileset& tileset = map_.tilesets[request.tileset];
  const std::string what =
      tileset.origin + ": tileset " + Quote(tileset.name) + ", tile " + std::to_string(request.localId) + ": the frame";
  const content::RgbaImage* cached = CachedTileImage(request.tileset, request.localId, error);
  if (cached == nullptr) return false;
  const double scaleX = request.scaleX / 65536.0;
  const double scaleY = request.scaleY / 65536.0;
  const ResampledArea area =
      ResampledBounds(cached->width, cached->height, request.left / 256.0, request.top / 256.0, scaleX, scaleY);
  // Held until the frame is in the file: a flipped copy of the tile and the frame; held while
  // the frame is made: the resampling and its result.
  const uint64_t areaPixels = uint64_t(area.width) * uint64_t(area.height);
  const bool flip = request.flipH || request.flipV;
  content::PictureCharge held(budget_);
  content::PictureCharge making(budget_);
  if (!held.Take((flip ? cached->rgba.size() : 0) + MakeFrameBytes(areaPixels), what, error) ||
      !making.Take(ResampleBytes(cached->width, cached->height, area), what, error))
    return false;
  content::RgbaImage flipped;
  if (flip) flipped = Flipped(*cached, request.flipH, request.flipV);
  const content::RgbaImage& image = flip ? flipped : *cached;
  SpriteFileAction action{ref.name, ref.key, {}};
  {
    int32_t originX = 0;
    int32_t originY = 0;
    content::RgbaImage scaled =
        Resample(image, request.left / 256.0, request.top / 256.0, scaleX, scaleY, originX, originY);
    // Art whose pixels are either opaque or transparent stays so: its edges land on whole
    // pixels, so that neighbouring ground tiles meet without a seam of half-covered pixels.
    if (AllOrNothing(image))
      for (size_t i = 3; i < scaled.rgba.size(); i += 4) scaled.rgba[i] = scaled.rgba[i] >= 127 ? 255 : 0;  // half covered is in
    PaintLayerLook(scaled, request.alpha, request.tint);
    if (originX < INT16_MIN + 1 || originX > INT16_MAX || originY < INT16_MIN + 1 || originY > INT16_MAX) {
      error = map_.path + ": a tile is drawn too far from its tile to fit a sprite frame's anchor";
      return false;
    }
    action.frames.push_back(MakeFrame(scaled, originX, originY));
  }
  making.Release();
  const SpriteFileFrame& frame = action.frames[0];
  return AddAction(file, action, SingleFrameActionBytes(frame.width, frame.height, 1, !frame.plane.empty()), what, error);
}

bool Converter::BuildSprites(std::string& error) {
  // Each tileset's frames in the order of its file, so that a frame goes into the file as soon
  // as it is made and only the files and one frame are held at a time.
  using Entry = std::pair<const FrameRequest*, const ActionRef*>;
  std::map<size_t, std::vector<Entry>> byTileset;
  for (const auto& [request, ref] : actions_) byTileset[request.tileset].push_back({&request, &ref});
  // The files' least size is known before any frame is made: what cannot be held is refused
  // at once, not after seconds of resampling.
  content::PictureBudget trial = budget_;
  std::map<size_t, uint64_t> mostBytes;
  for (auto& [index, entries] : byTileset) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.second->name, a.second->key) < std::tie(b.second->name, b.second->key);
    });
    const Tileset& tileset = map_.tilesets[index];
    uint64_t& most = mostBytes[index];
    most = 16;  // the file's header
    for (const auto& [request, ref] : entries) {
      const content::RgbaImage* image = CachedTileImage(index, request->localId, error);
      if (image == nullptr) return false;
      const double scaleX = request->scaleX / 65536.0;
      const double scaleY = request->scaleY / 65536.0;
      const std::string where = tileset.origin + ": tileset " + Quote(tileset.name) + ", tile " + std::to_string(request->localId);
      if (image->width * scaleX > kMaxFrameSide || image->height * scaleY > kMaxFrameSide) {
        error = where + ": the image is too large once scaled";
        return false;
      }
      const ResampledArea area =
          ResampledBounds(image->width, image->height, request->left / 256.0, request->top / 256.0, scaleX, scaleY);
      if (!trial.Take(SingleFrameActionBytes(area.width, area.height, 1, false), where + ": the frame", error)) return false;
      most += SingleFrameActionBytes(area.width, area.height, 1, true);
    }
  }
  // Sprite files, named after their tilesets and never after the walker or each other.
  std::set<std::string> names = {"walker.spr"};
  std::vector<SpriteListLine> list = {{kWalkerSpriteId, "walker.spr"}};
  for (const auto& [index, entries] : byTileset) {
    SpriteFileBuilder file{SpriteFile{}};
    // Room for every frame with a plane: pages a frame never fills are never touched.
    file.Reserve(mostBytes[index]);
    for (const auto& [request, ref] : entries)
      if (!AddTileFrame(*request, *ref, file, error)) return false;
    const std::string stem = SafeFileStem(map_.tilesets[index].name);
    std::string name = stem + ".spr";
    for (int n = 2; names.count(name) != 0; ++n) name = stem + "_" + std::to_string(n) + ".spr";
    names.insert(name);
    const int32_t id = kFirstTilesetSpriteId + static_cast<int32_t>(index);
    list.push_back({id, name});
    const uint32_t frames = file.ActionCount();
    out_.files.push_back({name, file.Finish()});
    out_.notes.push_back("sprite " + std::to_string(id) + ": " + name + " from tileset " +
                         Quote(map_.tilesets[index].name) + ", " + std::to_string(frames) + " frames");
  }
  if (imageLayers_.ActionCount() > 0) {
    std::string name = "image_layers.spr";
    for (int n = 2; names.count(name) != 0; ++n) name = "image_layers_" + std::to_string(n) + ".spr";
    const int32_t id = ImageLayerSpriteId();
    list.push_back({id, name});
    const uint32_t frames = imageLayers_.ActionCount();
    out_.files.push_back({name, imageLayers_.Finish()});
    out_.notes.push_back("sprite " + std::to_string(id) + ": " + name + " from the image layers, " +
                         std::to_string(frames) + " frames");
  }
  out_.files.push_back({"SpriteList.txt", EncodeSpriteList(list)});
  return true;
}

bool Converter::AddImageLayer(const Layer& layer, int64_t shiftX, int64_t shiftY, std::vector<MapFileStatic>& statics,
                              std::string& error) {
  const std::string what = map_.path + ": image layer " + Quote(layer.name) + ": a piece of the picture";
  return CutImageLayer(map_, layer, scaleX_, scaleY_, budget_, [&](ImagePiece&& piece, std::string& why) {
    MapFileStatic object;
    object.x = static_cast<int16_t>(piece.tileX + shiftX);
    object.y = static_cast<int16_t>(shiftY - piece.tileY);
    object.spriteId = ImageLayerSpriteId();
    object.actionName = "image";
    object.directionKey = static_cast<int32_t>(imageLayers_.ActionCount());
    statics.push_back(object);
    content::PictureCharge working(budget_);
    const uint64_t pixels = uint64_t(piece.image.width) * uint64_t(piece.image.height);
    if (!working.Take(MakeFrameBytes(pixels), what, why)) return false;
    const SpriteFileAction action{"image", object.directionKey, {MakeFrame(piece.image, piece.originX, piece.originY)}};
    const SpriteFileFrame& frame = action.frames[0];
    return AddAction(imageLayers_, action, SingleFrameActionBytes(frame.width, frame.height, 1, !frame.plane.empty()),
                     what, why);
  }, error);
}

bool Converter::Run(const std::vector<uint8_t>& walker, std::string& error) {
  if (!CheckSupported(error)) return false;
  scaleX_ = double{kTileWidth} / map_.tileWidth;
  scaleY_ = double{kTileHeight} / map_.tileHeight;
  out_.notes.push_back("scale: Tiled tiles of " + std::to_string(map_.tileWidth) + " x " +
                       std::to_string(map_.tileHeight) + " become 40 x 20 diamonds: images scaled by " +
                       Format(scaleX_) + " across and " + Format(scaleY_) + " down (area average)");

  // What blocks is known before the start is placed: the start must be free.
  Walkability walk(map_, rules_);
  for (const Layer& layer : map_.layers) {
    if (layer.kind != Layer::Kind::Objects || !layer.visible) continue;
    for (const Object& object : layer.objects) {
      int64_t a = 0;
      int64_t b = 0;
      if (object.name != "start" && object.visible && object.gid != 0 && FootCell(object, a, b))
        walk.AddTileObject(object.gid, a, b);
    }
  }
  // Shapes that mark walls, hidden or not: a layer of marks is often hidden. Shown shapes that
  // mark nothing are left out of the world, and counted.
  size_t skippedShapes = 0;
  for (const Layer& layer : map_.layers) {
    if (layer.kind != Layer::Kind::Objects) continue;
    const bool layerMarks = walk.MarksShapes(layer);
    for (const Object& object : layer.objects) {
      if (object.name == "start" || object.gid != 0) continue;
      bool marked = false;
      const Cover cover = walk.AddShapeObject(object, layerMarks, marked);
      if (cover == Cover::Unusable) {
        error = map_.path + ": object " + std::to_string(object.id) +
                (object.name.empty() ? "" : " " + Quote(object.name)) + " has an unusable position, size or points";
        return false;
      }
      if (cover == Cover::TooMuch) {
        error = map_.path + ": the shapes that block are too many or too large to fill together (more than " +
                std::to_string(kMaxCoverWork) + " cells and edge crossings)";
        return false;
      }
      if (!marked && layer.visible && object.visible) ++skippedShapes;
    }
  }

  int32_t startX = 0;
  int32_t startY = 0;
  if (!FindStart(walk, startX, startY, error)) return false;
  const int64_t shiftX = kStartTile.x - int64_t{startX};
  const int64_t shiftY = kStartTile.y + int64_t{startY};
  // Every Tiled tile must have 16-bit coordinates.
  if (map_.width + shiftX > INT16_MAX || shiftX < INT16_MIN || shiftY > INT16_MAX ||
      shiftY - map_.height < INT16_MIN) {
    error = map_.path + ": the map is too large for 16-bit tile coordinates";
    return false;
  }
  out_.shiftX = static_cast<int32_t>(shiftX);
  out_.shiftY = static_cast<int32_t>(shiftY);

  MapFile file;
  const int64_t gridWidth = std::max<int64_t>(kStartTile.x + 1, map_.width + shiftX);
  const int64_t gridHeight = std::max<int64_t>(kStartTile.y + 1, shiftY + 1);
  file.width = static_cast<uint16_t>(gridWidth);
  file.height = static_cast<uint16_t>(gridHeight);
  // Everything starts blocked: only tiles of the Tiled map are opened below.
  file.tiles.assign(static_cast<size_t>(gridWidth) * static_cast<size_t>(gridHeight), MapFileTile{1, 0, {}});
  auto gridTile = [&](int64_t tx, int64_t ty) -> MapFileTile* {
    const int64_t x = tx + shiftX;
    const int64_t y = shiftY - ty;
    if (x < 0 || y < 0 || x >= gridWidth || y >= gridHeight) return nullptr;
    return &file.tiles[static_cast<size_t>(y * gridWidth + x)];
  };
  int64_t offGrid = 0;
  for (int32_t ty = 0; ty < map_.height; ++ty) {
    for (int32_t tx = 0; tx < map_.width; ++tx) {
      if (!map_.OnMap(tx, ty)) continue;
      if (MapFileTile* tile = gridTile(tx, ty)) tile->blocked = walk.Blocked(tx, ty) ? 1 : 0;
      else ++offGrid;
    }
  }
  out_.notes.push_back("grid: " + std::to_string(gridWidth) + " x " + std::to_string(gridHeight) + ", Tiled (x, y) at (x " +
                       (shiftX < 0 ? "- " : "+ ") + std::to_string(std::llabs(shiftX)) + ", " + std::to_string(shiftY) +
                       " - y); tiles outside the Tiled map are blocked");
  if (offGrid > 0)
    out_.notes.push_back("warning: " + std::to_string(offGrid) +
                         " tiles of the Tiled map fall at negative coordinates (more than 36 columns before or "
                         "9 rows after the start): they are drawn, but nobody can walk there");

  // Tile layers: ground objects in layer order, then row order; tiles that stand up from the
  // ground become dynamic objects, depth-sorted with the figures; `collision` layers only block.
  const double halfW = map_.tileWidth / 2.0;
  const double halfH = map_.tileHeight / 2.0;
  struct Placed {
    MapFileDynamic object;
    size_t layer;
    double depth;
  };
  std::vector<Placed> placed;
  auto place = [&](const FrameRequest& request, int64_t ourX, int64_t ourY, size_t layer, double depth) {
    const ActionRef ref = Request(request);
    Placed entry;
    entry.object.x = entry.object.x2 = static_cast<int16_t>(ourX);
    entry.object.y = entry.object.y2 = static_cast<int16_t>(ourY);
    entry.object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(request.tileset);
    entry.object.actionName = ref.name;
    entry.object.directionKey = ref.key;
    entry.layer = layer;
    entry.depth = depth;
    placed.push_back(entry);
  };
  // Every tile a layer draws, checked and resolved; `visit` gets its cell, tile and image.
  auto eachTile = [&](const Layer& layer, auto visit) {
    for (int32_t ty = 0; ty < layer.height; ++ty) {
      for (int32_t tx = 0; tx < layer.width; ++tx) {
        const uint32_t gid = layer.gids[static_cast<size_t>(ty) * static_cast<size_t>(layer.width) + static_cast<size_t>(tx)];
        if ((gid & kGidMask) == 0) continue;
        const auto where = [&] {
          return "layer " + Quote(layer.name) + ", tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ")";
        };
        if (!CheckFlags(gid, where, error)) return false;
        size_t tileset = 0;
        uint32_t localId = 0;
        Resolve(gid, tileset, localId);
        const content::RgbaImage* image = CachedTileImage(tileset, localId, error);
        if (image == nullptr) return false;
        visit(tx, ty, gid, tileset, localId, *image);
      }
    }
    return true;
  };
  // The ground's own rise, from the lowest layer drawn.
  std::vector<double> groundRises;
  for (const Layer& layer : map_.layers) {
    if (layer.kind != Layer::Kind::Tiles || !layer.visible || IsCollisionLayer(layer)) continue;
    const bool read = eachTile(layer, [&](int32_t, int32_t, uint32_t gid, size_t tileset, uint32_t localId,
                                          const content::RgbaImage& image) {
      groundRises.push_back(Rise(tileset, localId, (gid & kFlipVertical) != 0, image, layer.offsetY));
    });
    if (!read) return false;
    break;
  }
  const double groundRise = GroundRise(std::move(groundRises));
  size_t hiddenLayers = 0;
  size_t standing = 0;
  for (size_t layerIndex = 0; layerIndex < map_.layers.size(); ++layerIndex) {
    const Layer& layer = map_.layers[layerIndex];
    if (layer.kind == Layer::Kind::Image && layer.visible) {
      if (!AddImageLayer(layer, shiftX, shiftY, file.statics, error)) return false;
      continue;
    }
    if (layer.kind != Layer::Kind::Tiles) continue;
    if (IsCollisionLayer(layer)) {
      // Never drawn, but its tiles must still be tiles.
      const bool read = eachTile(layer, [](int32_t, int32_t, uint32_t, size_t, uint32_t, const content::RgbaImage&) {});
      if (!read) return false;
      continue;
    }
    if (!layer.visible) {
      ++hiddenLayers;
      continue;
    }
    const bool read = eachTile(layer, [&](int32_t tx, int32_t ty, uint32_t gid, size_t tileset, uint32_t localId,
                                          const content::RgbaImage& image) {
      if (OpacityByte(layer.opacity) == 0) return;
      const Tileset& set = map_.tilesets[tileset];
      FrameRequest request;
      request.tileset = tileset;
      request.localId = localId;
      request.flipH = (gid & kFlipHorizontal) != 0;
      request.flipV = (gid & kFlipVertical) != 0;
      // Bottom-left of the image on the diamond's left and bottom corners, plus the offsets.
      const double height = image.height;
      const double left = (-halfW + set.offsetX + layer.offsetX) * scaleX_;
      const double top = (halfH + set.offsetY + layer.offsetY - height) * scaleY_;
      request.left = std::llround(left * 256);
      request.top = std::llround(top * 256);
      request.scaleX = std::llround(scaleX_ * 65536);
      request.scaleY = std::llround(scaleY_ * 65536);
      request.alpha = OpacityByte(layer.opacity);
      request.tint = layer.tint;
      if (Stands(Rise(tileset, localId, request.flipV, image, layer.offsetY), groundRise, map_.tileHeight)) {
        ++standing;
        place(request, tx + shiftX, shiftY - ty, layerIndex, tx + ty + 1.0);
        return;
      }
      const ActionRef ref = Request(request);
      MapFileStatic object;
      object.x = static_cast<int16_t>(tx + shiftX);
      object.y = static_cast<int16_t>(shiftY - ty);
      object.spriteId = kFirstTilesetSpriteId + static_cast<int32_t>(tileset);
      object.actionName = ref.name;
      object.directionKey = ref.key;
      file.statics.push_back(object);
    });
    if (!read) return false;
  }
  if (hiddenLayers > 0) out_.notes.push_back("skipped " + Count(hiddenLayers, "hidden tile layer", "hidden tile layers"));

  // Tile objects: dynamic objects on the tile whose diamond holds their foot point.
  size_t tileObjects = 0;
  for (size_t layerIndex = 0; layerIndex < map_.layers.size(); ++layerIndex) {
    const Layer& layer = map_.layers[layerIndex];
    if (layer.kind != Layer::Kind::Objects || !layer.visible) continue;
    for (const Object& object : layer.objects) {
      if (object.name == "start" || !object.visible) continue;
      if (object.gid == 0) continue;
      const std::string where = "object " + std::to_string(object.id) + (object.name.empty() ? "" : " " + Quote(object.name));
      if (object.rotation != 0) {
        error = map_.path + ": " + where + " is rotated; rotated tile objects are not supported";
        return false;
      }
      if (!CheckFlags(object.gid, [&] { return where; }, error)) return false;
      size_t tileset = 0;
      uint32_t localId = 0;
      Resolve(object.gid, tileset, localId);
      const Tileset& set = map_.tilesets[tileset];
      const content::RgbaImage* image = CachedTileImage(tileset, localId, error);
      if (image == nullptr) return false;
      const double width = object.width > 0 ? object.width : image->width;
      const double height = object.height > 0 ? object.height : image->height;
      int64_t a = 0;
      int64_t b = 0;
      if (!FootCell(object, a, b) || !std::isfinite(width) || !std::isfinite(height) || width > 1e6 || height > 1e6) {
        error = map_.path + ": " + where + " has an unusable position or size";
        return false;
      }
      const double fx = object.x / map_.tileHeight;
      const double fy = object.y / map_.tileHeight;
      const int64_t ourX = a + shiftX;
      const int64_t ourY = shiftY - b;
      if (ourX < INT16_MIN || ourX > INT16_MAX || ourY < INT16_MIN || ourY > INT16_MAX) {
        error = map_.path + ": " + where + " lies too far outside the map";
        return false;
      }
      // The foot point relative to that tile's centre, in Tiled's screen pixels.
      const double du = fx - (a + 0.5);
      const double dv = fy - (b + 0.5);
      const double footX = (du - dv) * halfW + layer.offsetX + set.offsetX;
      const double footY = (du + dv) * halfH + layer.offsetY + set.offsetY;
      FrameRequest request;
      request.tileset = tileset;
      request.localId = localId;
      request.flipH = (object.gid & kFlipHorizontal) != 0;
      request.flipV = (object.gid & kFlipVertical) != 0;
      request.object = true;
      request.left = std::llround((footX - set.objectAlignment.x * width) * scaleX_ * 256);
      request.top = std::llround((footY - set.objectAlignment.y * height) * scaleY_ * 256);
      request.scaleX = std::llround(width / image->width * scaleX_ * 65536);
      request.scaleY = std::llround(height / image->height * scaleY_ * 65536);
      request.alpha = OpacityByte(layer.opacity);
      request.tint = layer.tint;
      if (request.scaleX <= 0 || request.scaleY <= 0) {
        error = map_.path + ": " + where + " has no size";
        return false;
      }
      ++tileObjects;
      place(request, ourX, ourY, layerIndex, fx + fy);
    }
  }
  // Back to front: by the tile's screen row (our x - y); within a row, in Tiled's drawing
  // order: layer by layer, and within a layer by the foot point.
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& p, const Placed& q) {
    const int32_t rowP = p.object.x - p.object.y;
    const int32_t rowQ = q.object.x - q.object.y;
    if (rowP != rowQ) return rowP < rowQ;
    return p.layer != q.layer ? p.layer < q.layer : p.depth < q.depth;
  });
  for (const Placed& entry : placed) file.dynamics.push_back(entry.object);
  if (skippedShapes > 0)
    out_.notes.push_back("skipped " + Count(skippedShapes, "object that is not a tile", "objects that are not tiles"));

  out_.notes.push_back("objects: " + std::to_string(file.statics.size()) + " static (the ground) and " +
                       std::to_string(standing) + " dynamic (standing up) from tile layers, " +
                       std::to_string(tileObjects) + " dynamic from tile objects");
  for (const std::string& note : walk.Notes()) out_.notes.push_back(note);

  out_.files.push_back({"map_01.map", EncodeMapFile(file)});
  out_.files.push_back({"walker.spr", walker});
  return BuildSprites(error);
}

}  // namespace

bool ConvertMap(const Map& map, const std::vector<uint8_t>& walker, const WalkRules& rules, Conversion& conversion,
                std::string& error) {
  conversion = Conversion{};
  Converter converter(map, rules, conversion);
  if (converter.Run(walker, error)) return true;
  conversion = Conversion{};
  // Names from the map and its tilesets may hold line breaks; a message is one line.
  error = fileio::OneLine(error);
  return false;
}

}  // namespace tiled
