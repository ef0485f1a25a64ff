/*
 * Encodes a map into one growing byte vector: header, tiles, counted statics, counted dynamics,
 * then the optional extension block. Fixed-size records are appended as zeros and filled at the
 * offsets the decoder's header defines, so bytes without a field of their own stay zero. Parts of
 * varying length, a tile's extra bytes and a section's payload, follow their size.
 */
#include "content/map_writer.h"

#include <algorithm>
#include <type_traits>

#include "content/byte_writer.h"
#include "map/map_file.h"

using namespace content;

namespace {

// Appends a record of `bytes` zeros, for its fields to be put where the format says they lie;
// returns where it starts.
size_t AddRecord(std::vector<uint8_t>& out, size_t bytes) {
  // An offset rather than a pointer, because a later append may move the vector's storage.
  const size_t at = out.size();
  out.resize(at + bytes);
  return at;
}

// A static or a dynamic object's record, laid out as the decoder's view of it reads it.
template <class Record, class Object>
void PutObject(std::vector<uint8_t>& out, const Object& object) {
  const size_t at = AddRecord(out, Record::kBytes);
  PutI16At(out, at + Record::kXAt, object.x);
  PutI16At(out, at + Record::kYAt, object.y);
  // Decided at compile time: a static object has no x2 or y2, so this branch must not be compiled
  // for it.
  if constexpr (std::is_same_v<Record, MapFileDynamicRecord>) {
    PutI16At(out, at + Record::kX2At, object.x2);
    PutI16At(out, at + Record::kY2At, object.y2);
  }
  PutI16At(out, at + Record::kZAt, object.z);
  PutI32At(out, at + Record::kSpriteIdAt, object.spriteId);
  PutNameAt(out, at + Record::kNameAt, object.actionName, kMapActionNameBytes);
  PutI32At(out, at + Record::kDirectionKeyAt, object.directionKey);
}

// A section of the extension block: tag, payload length, payload.
void PutSection(std::vector<uint8_t>& out, const std::string& tag, const std::vector<uint8_t>& payload) {
  // Cut first, then padded, so the tag fills its field exactly: "AB" is written as "AB" and two
  // blanks.
  std::string fixed = tag.substr(0, kMapSectionTagBytes);
  fixed.resize(kMapSectionTagBytes, ' ');
  out.insert(out.end(), fixed.begin(), fixed.end());
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

void PutExtension(std::vector<uint8_t>& out, const MapFile& map) {
  if (!map.hasStart && map.looping.empty() && map.otherSections.empty()) return;
  out.insert(out.end(), std::begin(kMapExtensionMagic), std::end(kMapExtensionMagic));
  if (map.hasStart) {
    std::vector<uint8_t> payload;
    PutI16(payload, map.startX);
    PutI16(payload, map.startY);
    PutSection(out, std::string(kMapStartTag, kMapSectionTagBytes), payload);
  }
  if (!map.looping.empty()) {
    std::vector<uint8_t> payload;
    // The count comes before the indices, so three looping objects make a payload of 4 + 3 x 4 =
    // 16 bytes.
    PutU32(payload, static_cast<uint32_t>(map.looping.size()));
    for (uint32_t index : map.looping) PutU32(payload, index);
    PutSection(out, std::string(kMapLoopTag, kMapSectionTagBytes), payload);
  }
  for (const MapFileOtherSection& section : map.otherSections) PutSection(out, section.tag, section.payload);
}

}  // namespace

size_t MaxLoopingObjects() {
  // Takes from the block's limit the magic, a whole start section, the loop section's header and
  // its count; what remains is divided by the 4 bytes of an index. Other sections are not allowed
  // for.
  return (kMapExtensionMaxBytes - sizeof kMapExtensionMagic - (kMapSectionHeaderBytes + kMapStartPayloadBytes) -
          kMapSectionHeaderBytes - sizeof(uint32_t)) /
         sizeof(uint32_t);
}

std::vector<uint8_t> EncodeMapFile(const MapFile& map) {
  std::vector<uint8_t> out;
  AddRecord(out, kMapHeaderBytes);
  std::copy(std::begin(kMapMagic), std::end(kMapMagic), out.begin());
  PutU32At(out, kMapHeaderValueAt, map.headerValue);
  PutU16At(out, kMapWidthAt, map.width);
  PutU16At(out, kMapHeightAt, map.height);
  const size_t tileCount = static_cast<size_t>(map.width) * map.height;
  // Width and height decide how many tiles are written, not the vector: a 2 x 2 map holding three
  // tiles gets a free fourth one, and tiles beyond the grid are left out.
  for (size_t i = 0; i < tileCount; ++i) {
    static const MapFileTile kFreeTile;
    const MapFileTile& tile = i < map.tiles.size() ? map.tiles[i] : kFreeTile;
    const size_t at = AddRecord(out, kMapTileRecordBytes);
    out[at + kMapTileBlockedAt] = tile.blocked;
    PutU16At(out, at + kMapTileReservedAt, tile.reserved);
    PutU32At(out, at + kMapTileExtraSizeAt, static_cast<uint32_t>(tile.extra.size()));
    // Follows the tile's own record directly, so the next tile starts at an offset that depends on
    // these sizes.
    out.insert(out.end(), tile.extra.begin(), tile.extra.end());
  }
  PutI32(out, static_cast<int32_t>(map.statics.size()));
  for (const MapFileStatic& object : map.statics) PutObject<MapFileStaticRecord>(out, object);
  PutI32(out, static_cast<int32_t>(map.dynamics.size()));
  for (const MapFileDynamic& object : map.dynamics) PutObject<MapFileDynamicRecord>(out, object);
  PutExtension(out, map);
  return out;
}

bool WriteMapFile(const std::string& path, const MapFile& map) { return WriteBytes(path, EncodeMapFile(map)); }
