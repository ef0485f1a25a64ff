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

// An action name must end within its field; a name that runs to the end is refused rather
// than read past.
bool ReadActionName(ByteReader& reader, char (&name)[kActionNameBytes]) {
  if (!reader.ReadBytes(name, kActionNameBytes)) return false;
  return std::memchr(name, 0, kActionNameBytes) != nullptr;
}

// A count is trusted only as far as the bytes left can hold its records.
bool CountFits(int32_t count, size_t recordBytes, const ByteReader& reader) {
  return count <= 0 || static_cast<uint64_t>(count) * recordBytes <= reader.Remaining();
}

bool ParseTiles(ByteReader& reader, ParsedMap& map) {
  uint64_t tileCount = static_cast<uint64_t>(map.width) * map.height;
  if (tileCount * kTileRecordMinBytes > reader.Remaining()) return false;
  map.tiles.resize(map.height);
  for (auto& row : map.tiles) {
    row.resize(map.width);
    for (Tile& tile : row) {
      if (!reader.ReadU8(tile.blocked) || !reader.ReadU16(tile.reserved) ||
          !reader.ReadU32(tile.extraBytes))
        return false;
      if (tile.extraBytes == 0) continue;
      if (tile.extraBytes > reader.Remaining()) return false;
      tile.extra = std::make_unique<uint8_t[]>(tile.extraBytes);
      if (!reader.ReadBytes(tile.extra.get(), tile.extraBytes)) return false;
    }
  }
  return true;
}

bool ParseStatics(ByteReader& reader, const SpriteList& spriteList, ParsedMap& map) {
  int32_t count = 0;
  if (!reader.ReadI32(count) || !CountFits(count, kStaticRecordBytes, reader)) return false;
  if (count > 0) map.staticObjects.resize(static_cast<size_t>(count));
  for (StaticObject& object : map.staticObjects) {
    int32_t spriteId = 0;
    if (!reader.ReadI16(object.x) || !reader.ReadI16(object.y) || !reader.ReadI16(object.z) ||
        !reader.ReadI32(spriteId) || !ReadActionName(reader, object.actionName) ||
        !reader.ReadI32(object.directionKey))
      return false;
    object.spriteIndex = spriteList.FindIndex(spriteId);
  }
  return true;
}

bool ParseDynamics(ByteReader& reader, const SpriteList& spriteList, ParsedMap& map) {
  int32_t count = 0;
  if (!reader.ReadI32(count) || !CountFits(count, kDynamicRecordBytes, reader)) return false;
  for (int32_t i = 0; i < count; ++i) {
    DynamicObject object;
    int32_t spriteId = 0;
    if (!reader.ReadI16(object.x) || !reader.ReadI16(object.y) || !reader.ReadI16(object.x2) ||
        !reader.ReadI16(object.y2) || !reader.ReadI16(object.z) || !reader.ReadI32(spriteId) ||
        !ReadActionName(reader, object.actionName) || !reader.ReadI32(object.directionKey))
      return false;
    object.spriteIndex = spriteList.FindIndex(spriteId);
    object.animation = nullptr;
    // File order is drawing order: kept, not sorted.
    map.objects.push_back(object);
  }
  return true;
}

bool ParseAfterMagic(ByteReader& reader, const SpriteList& spriteList, ParsedMap& map) {
  return reader.ReadU32(map.headerValue) && reader.ReadU16(map.width) &&
         reader.ReadU16(map.height) && ParseTiles(reader, map) &&
         ParseStatics(reader, spriteList, map) && ParseDynamics(reader, spriteList, map);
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
