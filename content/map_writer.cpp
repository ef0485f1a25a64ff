#include "content/map_writer.h"

#include <cstdio>

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutI16(std::vector<uint8_t>& out, int16_t value) { PutU16(out, static_cast<uint16_t>(value)); }
void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

// 33 bytes: the name cut at 32 characters, then zeros, so the field always ends in one.
void PutActionName(std::vector<uint8_t>& out, const std::string& name) {
  for (size_t i = 0; i < 33; ++i) out.push_back(i < 32 && i < name.size() ? name[i] : 0);
}

}  // namespace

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
    PutU32(out, static_cast<uint32_t>(tile.extra.size()));
    out.insert(out.end(), tile.extra.begin(), tile.extra.end());
  }
  PutI32(out, static_cast<int32_t>(map.statics.size()));
  for (const MapFileStatic& object : map.statics) {
    PutI16(out, object.x);
    PutI16(out, object.y);
    PutI16(out, object.z);
    PutI32(out, object.spriteId);
    PutActionName(out, object.actionName);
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
    PutActionName(out, object.actionName);
    PutI32(out, object.directionKey);
  }
  return out;
}

bool WriteMapFile(const std::string& path, const MapFile& map) {
  std::vector<uint8_t> bytes = EncodeMapFile(map);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}
