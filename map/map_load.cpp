// The map file: "MAP", a header value, the grid size, the tile records, then the static and
// the dynamic sections. Little-endian, no padding.
#include <cstring>
#include <memory>
#include <vector>

#include "fileio/read_data_file.h"
#include "map/byte_reader.h"
#include "map/map.h"
#include "platform/platform.h"
#include "render/error_log.h"

namespace {

constexpr size_t kTileRecordMinBytes = 7;
constexpr size_t kStaticRecordBytes = 47;
constexpr size_t kDynamicRecordBytes = 51;
constexpr size_t kActionNameBytes = 33;

// Everything a map file holds, gathered before any of it reaches the Map, so that a refused
// file leaves the Map as it was.
struct ParsedMap {
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<std::vector<Tile>> tiles;
  std::vector<StaticObject> staticObjects;
  std::list<DynamicObject> objects;
};

// Little-endian fields of a record whose bytes are known to be there.
uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t I16At(const uint8_t* p) { return static_cast<int16_t>(U16At(p)); }
uint32_t U32At(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
int32_t I32At(const uint8_t* p) { return static_cast<int32_t>(U32At(p)); }

// An action name must end within its field; a name that runs to the end is refused rather
// than read past. Copied whole, as the field holds it.
bool ActionNameAt(const uint8_t* p, char (&name)[kActionNameBytes]) {
  std::memcpy(name, p, kActionNameBytes);
  // Names are short: the first zero is near the start of the field.
  for (size_t i = 0; i < kActionNameBytes; ++i) {
    if (p[i] == 0) return true;
  }
  return false;
}

// A count is trusted only as far as the bytes left can hold its records.
bool CountFits(int32_t count, size_t recordBytes, const ByteReader& reader) {
  return count <= 0 || static_cast<uint64_t>(count) * recordBytes <= reader.Remaining();
}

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

bool ParseTiles(ByteReader& reader, ParsedMap& map) {
  uint64_t tileCount = static_cast<uint64_t>(map.width) * map.height;
  if (tileCount * kTileRecordMinBytes > reader.Remaining()) return false;
  map.tiles.resize(map.height);
  for (auto& row : map.tiles) {
    row.resize(map.width);
    for (Tile& tile : row) {
      const uint8_t* record = reader.Take(kTileRecordMinBytes);
      if (record == nullptr) return false;
      tile.blocked = record[0];
      tile.reserved = U16At(record + 1);
      tile.extraBytes = U32At(record + 3);
      if (tile.extraBytes == 0) continue;
      if (tile.extraBytes > reader.Remaining()) return false;
      tile.extra = std::make_unique<uint8_t[]>(tile.extraBytes);
      if (!reader.ReadBytes(tile.extra.get(), tile.extraBytes)) return false;
    }
  }
  return true;
}

// The records of both object sections have a fixed size, and CountFits has checked that all
// of them are there: each is decoded straight from its bytes.
bool ParseStatics(ByteReader& reader, const SpriteIndexLookup& sprites, ParsedMap& map) {
  int32_t count = 0;
  if (!reader.ReadI32(count) || !CountFits(count, kStaticRecordBytes, reader)) return false;
  if (count <= 0) return true;
  map.staticObjects.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = reader.Take(kStaticRecordBytes);
    StaticObject& object = map.staticObjects.emplace_back();
    object.x = I16At(record);
    object.y = I16At(record + 2);
    object.z = I16At(record + 4);
    object.spriteIndex = sprites.Find(I32At(record + 6));
    if (!ActionNameAt(record + 10, object.actionName)) return false;
    object.directionKey = I32At(record + 10 + kActionNameBytes);
  }
  return true;
}

bool ParseDynamics(ByteReader& reader, const SpriteIndexLookup& sprites, ParsedMap& map) {
  int32_t count = 0;
  if (!reader.ReadI32(count) || !CountFits(count, kDynamicRecordBytes, reader)) return false;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* record = reader.Take(kDynamicRecordBytes);
    DynamicObject object;
    object.x = I16At(record);
    object.y = I16At(record + 2);
    object.x2 = I16At(record + 4);
    object.y2 = I16At(record + 6);
    object.z = I16At(record + 8);
    object.spriteIndex = sprites.Find(I32At(record + 10));
    if (!ActionNameAt(record + 14, object.actionName)) return false;
    object.directionKey = I32At(record + 14 + kActionNameBytes);
    object.animation = nullptr;
    // File order is drawing order: kept, not sorted.
    map.objects.push_back(object);
  }
  return true;
}

bool ParseAfterMagic(ByteReader& reader, const SpriteList& spriteList, ParsedMap& map) {
  if (!reader.ReadU32(map.headerValue) || !reader.ReadU16(map.width) ||
      !reader.ReadU16(map.height) || !ParseTiles(reader, map)) {
    return false;
  }
  const SpriteIndexLookup sprites(spriteList);
  return ParseStatics(reader, sprites, map) && ParseDynamics(reader, sprites, map);
}

}  // namespace

bool Map::Parse(const uint8_t* data, size_t size) {
  ByteReader reader(std::span<const uint8_t>(data, size));
  char magic[4] = {};
  if (!reader.ReadBytes(magic, 3) || std::memcmp(magic, "MAP", 4) != 0) return false;
  ParsedMap parsed;
  if (!ParseAfterMagic(reader, spriteList, parsed)) return false;

  headerValue = parsed.headerValue;
  width = parsed.width;
  height = parsed.height;
  tiles = std::move(parsed.tiles);
  staticObjects = std::move(parsed.staticObjects);
  staticCount = static_cast<int32_t>(staticObjects.size());
  objects.splice(objects.end(), parsed.objects);
  return true;
}

bool Map::Load(const char* fileName) {
  DataFileBytes bytes;
  if (!ReadDataFile(fileName, bytes)) {
    ReportUnreadableFile(fileName);
    return false;
  }
  if (!Parse(bytes.data.get(), bytes.size)) {
    MessageBoxA(nullptr, "Wrong map file.", "Error", MB_OK);
    return false;
  }
  return true;
}
