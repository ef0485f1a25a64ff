#include "content/tiled/convert/sprites.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "content/tiled/convert/image_layers.h"
#include "content/tiled/convert/quote.h"
#include "content/tiled/layer_paint.h"
#include "content/tiled/resample.h"
#include "fileio/start_tile.h"
#include "sprite/sprite_file_format.h"
#include "sprite/sprite_list_writer.h"

namespace tiled::convert {

namespace {

constexpr int32_t kMaxFrameSide = 4096;

// An action of a tileset's file: one still frame, or an animated tile's frames with their
// delays.
struct Entry {
  std::vector<const FrameRequest*> frames;
  std::vector<int32_t> delays;
  const ActionRef* ref = nullptr;
  bool animated = false;
};
// Each tileset's actions in the order of its file.
using FramesByTileset = std::map<size_t, std::vector<Entry>>;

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

// The frame of `request` from `image` (the tile, flipped as asked): resampled, its edges kept
// whole where the art has them, the layer's look painted. False with `error` when its anchor
// does not fit.
bool TileFrame(const Map& map, const FrameRequest& request, const content::RgbaImage& image, SpriteFileFrame& frame,
               std::string& error) {
  int32_t originX = 0;
  int32_t originY = 0;
  content::RgbaImage scaled = Resample(image, request.left / 256.0, request.top / 256.0, request.scaleX / 65536.0,
                                       request.scaleY / 65536.0, originX, originY);
  // Art whose pixels are either opaque or transparent stays so: its edges land on whole
  // pixels, so that neighbouring ground tiles meet without a seam of half-covered pixels.
  if (AllOrNothing(image))
    for (size_t i = 3; i < scaled.rgba.size(); i += 4) scaled.rgba[i] = scaled.rgba[i] >= 127 ? 255 : 0;  // half covered is in
  PaintLayerLook(scaled, request.alpha, request.tint);
  if (originX < INT16_MIN + 1 || originX > INT16_MAX || originY < INT16_MIN + 1 || originY > INT16_MAX) {
    error = map.path + ": a tile is drawn too far from its tile to fit a sprite frame's anchor";
    return false;
  }
  frame = MakeFrame(scaled, originX, originY);
  return true;
}

// The frame of `request`, made into `frame`; what it holds while it is made is counted, and
// what it keeps, in `held`, until the action it belongs to is in the file.
bool MakeTileFrame(const Map& map, const FrameRequest& request, Pictures& pictures, content::PictureCharge& held,
                   SpriteFileFrame& frame, std::string& error) {
  const Tileset& tileset = map.tilesets[request.tileset];
  const std::string what =
      tileset.origin + ": tileset " + Quote(tileset.name) + ", tile " + std::to_string(request.localId) + ": the frame";
  const content::RgbaImage* cached = pictures.Tile(request.tileset, request.localId, error);
  if (cached == nullptr) return false;
  const ResampledArea area = ResampledBounds(cached->width, cached->height, request.left / 256.0, request.top / 256.0,
                                             request.scaleX / 65536.0, request.scaleY / 65536.0);
  // Held until the frame is in the file: a flipped copy of the tile and the frame; held while
  // the frame is made: the resampling and its result.
  const uint64_t areaPixels = uint64_t(area.width) * uint64_t(area.height);
  const bool flip = request.flipH || request.flipV;
  content::PictureBudget& budget = pictures.Budget();
  content::PictureCharge making(budget);
  if (!held.Take((flip ? cached->rgba.size() : 0) + MakeFrameBytes(areaPixels), what, error) ||
      !making.Take(ResampleBytes(cached->width, cached->height, area), what, error))
    return false;
  content::RgbaImage flipped;
  if (flip) flipped = Flipped(*cached, request.flipH, request.flipV);
  return TileFrame(map, request, flip ? flipped : *cached, frame, error);
}

// The action of `entry` made and added to `file`, a frame at a time.
bool AddTileAction(const Map& map, const Entry& entry, Pictures& pictures, SpriteFileBuilder& file,
                   std::string& error) {
  const FrameRequest& first = *entry.frames.front();
  const Tileset& tileset = map.tilesets[first.tileset];
  const std::string what =
      tileset.origin + ": tileset " + Quote(tileset.name) + ", tile " + std::to_string(first.localId) + ": the frame";
  content::PictureBudget& budget = pictures.Budget();
  content::PictureCharge held(budget);
  SpriteFileAction action{entry.ref->name, entry.ref->key, {}};
  action.frames.resize(entry.frames.size());
  uint64_t bytes = kSpriteActionHeaderBytes;
  for (size_t i = 0; i < entry.frames.size(); ++i) {
    SpriteFileFrame& frame = action.frames[i];
    if (!MakeTileFrame(map, *entry.frames[i], pictures, held, frame, error)) return false;
    frame.delay = entry.delays[i];
    bytes += SingleFrameActionBytes(frame.width, frame.height, 1, !frame.plane.empty()) - kSpriteActionHeaderBytes;
  }
  return AddAction(budget, file, action, bytes, what, error);
}

// The frames sorted into their files' order, and each file's most bytes. The files' least
// size is known before any frame is made: what cannot be held is refused at once, not after
// seconds of resampling.
bool PlanFiles(const Map& map, const FrameRequests& frames, Pictures& pictures, FramesByTileset& byTileset,
               std::map<size_t, uint64_t>& mostBytes, std::string& error) {
  for (const auto& [request, ref] : frames.actions) byTileset[request.tileset].push_back({{&request}, {0}, &ref});
  for (const auto& [animation, ref] : frames.animations) {
    Entry entry{{}, animation.delays, &ref, true};
    for (const FrameRequest& frame : animation.frames) entry.frames.push_back(&frame);
    byTileset[animation.frames.front().tileset].push_back(std::move(entry));
  }
  content::PictureBudget trial = pictures.Budget();
  for (auto& [index, entries] : byTileset) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      return std::tie(a.ref->name, a.ref->key) < std::tie(b.ref->name, b.ref->key);
    });
    const Tileset& tileset = map.tilesets[index];
    uint64_t& most = mostBytes[index];
    most = kSpriteHeaderBytes;
    for (const Entry& entry : entries) {
      for (const FrameRequest* request : entry.frames) {
        const content::RgbaImage* image = pictures.Tile(index, request->localId, error);
        if (image == nullptr) return false;
        const double scaleX = request->scaleX / 65536.0;
        const double scaleY = request->scaleY / 65536.0;
        const std::string where =
            tileset.origin + ": tileset " + Quote(tileset.name) + ", tile " + std::to_string(request->localId);
        if (image->width * scaleX > kMaxFrameSide || image->height * scaleY > kMaxFrameSide) {
          error = where + ": the image is too large once scaled";
          return false;
        }
        const ResampledArea area =
            ResampledBounds(image->width, image->height, request->left / 256.0, request->top / 256.0, scaleX, scaleY);
        if (!trial.Take(SingleFrameActionBytes(area.width, area.height, 1, false), where + ": the frame", error))
          return false;
        most += SingleFrameActionBytes(area.width, area.height, 1, true);
      }
    }
  }
  return true;
}

// A file name not yet taken: `stem`.spr, else `stem`_2.spr, `stem`_3.spr ...
std::string FreeName(const std::string& stem, std::set<std::string>& names) {
  std::string name = stem + ".spr";
  for (int n = 2; names.count(name) != 0; ++n) name = stem + "_" + std::to_string(n) + ".spr";
  names.insert(name);
  return name;
}

}  // namespace

bool BuildSprites(const Map& map, const FrameRequests& frames, SpriteFileBuilder imageLayers, Pictures& pictures,
                  Sprites& sprites, std::string& error) {
  // Each tileset's frames in the order of its file, so that a frame goes into the file as soon
  // as it is made and only the files and one frame are held at a time.
  FramesByTileset byTileset;
  std::map<size_t, uint64_t> mostBytes;
  if (!PlanFiles(map, frames, pictures, byTileset, mostBytes, error)) return false;
  // Sprite files, named after their tilesets and never after the walker or each other.
  std::set<std::string> names = {"walker.spr"};
  std::vector<SpriteListLine> list = {{kWalkerSpriteId, "walker.spr"}};
  for (const auto& [index, entries] : byTileset) {
    SpriteFileBuilder file{SpriteFile{}};
    // Room for every frame with a plane: pages a frame never fills are never touched.
    file.Reserve(mostBytes[index]);
    for (const Entry& entry : entries)
      if (!AddTileAction(map, entry, pictures, file, error)) return false;
    const std::string name = FreeName(SafeFileStem(map.tilesets[index].name), names);
    const int32_t id = kFirstTilesetSpriteId + static_cast<int32_t>(index);
    list.push_back({id, name});
    const uint32_t frameCount = file.ActionCount();
    sprites.files.push_back({name, file.Finish()});
    size_t animated = 0;
    for (const Entry& entry : entries) animated += entry.animated;
    sprites.notes.push_back("sprite " + std::to_string(id) + ": " + name + " from tileset " +
                            Quote(map.tilesets[index].name) + ", " + std::to_string(frameCount) + " frames" +
                            (animated == 0 ? "" : ", " + std::to_string(animated) + " of them animated"));
  }
  if (imageLayers.ActionCount() > 0) {
    const std::string name = FreeName("image_layers", names);
    const int32_t id = ImageLayerSpriteId(map);
    list.push_back({id, name});
    const uint32_t frameCount = imageLayers.ActionCount();
    sprites.files.push_back({name, imageLayers.Finish()});
    sprites.notes.push_back("sprite " + std::to_string(id) + ": " + name + " from the image layers, " +
                            std::to_string(frameCount) + " frames");
  }
  sprites.files.push_back({"SpriteList.txt", EncodeSpriteList(list)});
  return true;
}

}  // namespace tiled::convert
