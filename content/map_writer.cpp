#include "content/map_writer.h"

#include "content/byte_writer.h"

using namespace content;

std::vector<uint8_t> EncodeMapFile(const MapFile& map) {
  std::vector<uint8_t> out = {'M', 'A', 'P'};
  PutU32(out, map.headerValue);
  PutU16(out, map.width);
  PutU16(out, map.height);
  const size_t tileCount = static_cast<size_t>(map.width) * map.height;
  for (size_t i = 0; i < tileCount; ++i) {
    static const MapFileTile kFreeTile;
    const MapFileTile& tile = i < map.tiles.size() ? map.tiles[i] : kFreeTile;
    PutU8(out, tile.blocked);
    PutU16(out, tile.reserved);
    PutBlock(out, tile.extra);
  }
  PutI32(out, static_cast<int32_t>(map.statics.size()));
  for (const MapFileStatic& object : map.statics) {
    PutI16(out, object.x);
    PutI16(out, object.y);
    PutI16(out, object.z);
    PutI32(out, object.spriteId);
    PutName33(out, object.actionName);
    PutI32(out, object.directionKey);
  }
  PutI32(out, static_cast<int32_t>(map.dynamics.size()));
  for (const MapFileDynamic& object : map.dynamics) {
    PutI16(out, object.x);
    PutI16(out, object.y);
    PutI16(out, object.x2);
    PutI16(out, object.y2);
    PutI16(out, object.z);
    PutI32(out, object.spriteId);
    PutName33(out, object.actionName);
    PutI32(out, object.directionKey);
  }
  return out;
}

bool WriteMapFile(const std::string& path, const MapFile& map) { return WriteBytes(path, EncodeMapFile(map)); }
