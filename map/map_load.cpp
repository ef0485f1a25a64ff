// Map::Parse and Map::Load: the map file (map/map_file.h) into the Map.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fileio/read_data_file.h"
#include "map/map.h"
#include "map/map_file.h"
#include "map/map_file_extent.h"
#include "platform/platform.h"
#include "render/error_log.h"

namespace {

// Everything a map file holds, gathered before any of it reaches the Map, so that a refused
// file leaves the Map as it was.
struct ParsedMap {
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<std::vector<Tile>> tiles;
  std::vector<StaticObject> staticObjects;
  std::list<DynamicObject> objects;
  std::optional<TilePosition> start;
  std::vector<uint32_t> looping;  // indices of `objects`, as the file lists them
};

// Sprite ids to the index FindIndex gives (the first entry with the id), by hashing: a map
// looks up an id for each of its objects, and a list may hold thousands.
class SpriteIndexLookup {
 public:
  explicit SpriteIndexLookup(const SpriteList& list) {
    size_t slots = 16;
    while (slots < 2 * static_cast<size_t>(list.Count())) {
      slots *= 2;
      --shift_;
    }
    slots_.assign(slots, Slot{0, -1});
    mask_ = slots - 1;
    for (int32_t i = 0; i < list.Count(); ++i) {
      Slot& slot = slots_[SlotOf(list.Entry(i).spriteId)];
      if (slot.index < 0) slot = Slot{list.Entry(i).spriteId, i};
    }
  }

  int32_t Find(int32_t spriteId) const { return slots_[SlotOf(spriteId)].index; }

 private:
  struct Slot {
    int32_t spriteId;
    int32_t index;  // -1: empty
  };

  // The slot holding the id, or the empty one where it would go.
  size_t SlotOf(int32_t spriteId) const {
    // The top bits of a multiplicative hash, so that ids sharing their low bits spread too.
    size_t at = static_cast<size_t>((static_cast<uint32_t>(spriteId) * 0x9E3779B97F4A7C15ull) >> shift_);
    while (slots_[at].index >= 0 && slots_[at].spriteId != spriteId) at = (at + 1) & mask_;
    return at;
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 60;  // 64 - log2 of the slot count
};

// Takes the decoder's records into a ParsedMap, sprite ids turned into list indices.
class ParsedMapFiller {
 public:
  ParsedMapFiller(const SpriteList& spriteList, ParsedMap& map) : spriteList_(spriteList), map_(map) {}

  void Header(const MapFileHeader& header) {
    map_.headerValue = header.headerValue;
    map_.width = header.width;
    map_.height = header.height;
  }
  void Grid(uint16_t width, uint16_t height) {
    map_.tiles.resize(height);
    for (auto& row : map_.tiles) row.resize(width);
  }
  ::Tile* Row(uint16_t y) { return map_.tiles[y].data(); }
  void Tile(::Tile& tile, const MapFileTileRecord& record) {
    tile.blocked = record.blocked;
    tile.reserved = record.reserved;
    tile.extraBytes = static_cast<uint32_t>(record.extra.size());
    if (record.extra.empty()) return;
    tile.extra = std::make_unique<uint8_t[]>(record.extra.size());
    std::memcpy(tile.extra.get(), record.extra.data(), record.extra.size());
  }
  // The lookup is made once the objects are reached, as it is only needed for them.
  void Statics(int32_t count) {
    sprites_.emplace(spriteList_);
    if (count > 0) map_.staticObjects.reserve(static_cast<size_t>(count));
  }
  // The objects are made first and the fields read into them, as they are needed.
  void Static(const MapFileStaticRecord& record) {
    StaticObject& object = map_.staticObjects.emplace_back();
    object.x = record.X();
    object.y = record.Y();
    object.z = record.Z();
    object.spriteIndex = sprites_->Find(record.SpriteId());
    // Copied whole, as the field holds it.
    std::memcpy(object.actionName, record.ActionName(), kMapActionNameBytes);
    object.directionKey = record.DirectionKey();
  }
  void Dynamics(int32_t) {}
  void Dynamic(const MapFileDynamicRecord& record) {
    DynamicObject& object = map_.objects.emplace_back();
    object.x = record.X();
    object.y = record.Y();
    object.x2 = record.X2();
    object.y2 = record.Y2();
    object.z = record.Z();
    object.spriteIndex = sprites_->Find(record.SpriteId());
    std::memcpy(object.actionName, record.ActionName(), kMapActionNameBytes);
    object.directionKey = record.DirectionKey();
    object.animation = nullptr;  // file order is drawing order: kept, not sorted
  }
  void Start(int16_t x, int16_t y) { map_.start = TilePosition{x, y}; }
  void Looping(uint32_t index) { map_.looping.push_back(index); }

 private:
  const SpriteList& spriteList_;
  ParsedMap& map_;
  std::optional<SpriteIndexLookup> sprites_;
};

}  // namespace

bool Map::Parse(const uint8_t* data, size_t size) {
  ParsedMap parsed;
  ParsedMapFiller filler(spriteList_, parsed);
  MapFileReport report;
  if (!DecodeMapFile(std::span<const uint8_t>(data, size), filler, report)) return false;

  // Each marked object gets a clock of its own, looping and running from now; its frames are
  // attached at its first draw, as a character's are.
  std::list<LoopClock> clocks;
  std::sort(parsed.looping.begin(), parsed.looping.end());
  parsed.looping.erase(std::unique(parsed.looping.begin(), parsed.looping.end()), parsed.looping.end());
  auto marked = parsed.looping.begin();
  uint32_t index = 0;
  for (auto object = parsed.objects.begin(); object != parsed.objects.end() && marked != parsed.looping.end();
       ++object, ++index) {
    if (*marked != index) continue;
    ++marked;
    LoopClock& loop = clocks.emplace_back();
    loop.clock.looping = true;
    loop.clock.Start();
    loop.object = &*object;
    object->animation = &loop.clock;
  }

  headerValue_ = parsed.headerValue;
  width_ = parsed.width;
  height_ = parsed.height;
  tiles_ = std::move(parsed.tiles);
  staticObjects_ = std::move(parsed.staticObjects);
  staticCount_ = static_cast<int32_t>(staticObjects_.size());
  objects_.splice(objects_.end(), parsed.objects);
  clocks_.splice(clocks_.end(), clocks);
  fileStart_ = parsed.start;
  ++revision_;
  return true;
}

bool Map::Load(const char* fileName) {
  // Read as far as the map's records reach (and room for an extension block), not whole.
  MapFileExtent extent;
  DataFileLimits limits;
  limits.wanted = [&extent](const uint8_t* data, size_t size) { return extent.Wanted(data, size); };
  DataFileBytes bytes;
  if (!ReadDataFile(fileName, bytes, nullptr, limits)) {
    ReportUnreadableFile(fileName);
    return false;
  }
  if (!Parse(bytes.data.get(), bytes.size)) {
    MessageBoxA(nullptr, "Wrong map file.", "Error", MB_OK);
    return false;
  }
  if (const uint64_t trailing = extent.TrailingBytes(bytes.data.get(), bytes.size, bytes.fileSize); trailing != 0)
    ReportDataWarning(std::string(fileName) + ": " + std::to_string(trailing) +
                      " bytes after the map's objects are not part of the map; ignored");
  // Objects whose sprite id the list lacks are not drawn: said once for them all.
  int64_t unlisted = 0;
  const auto count = [&](int32_t spriteIndex) { unlisted += spriteIndex < 0; };
  for (const StaticObject& object : staticObjects_) count(object.spriteIndex);
  for (const DynamicObject& object : objects_) count(object.spriteIndex);
  if (unlisted != 0)
    ReportDataWarning(std::string(fileName) + ": " + std::to_string(unlisted) +
                      " objects name a sprite id the sprite list lacks; they are not drawn");
  return true;
}
