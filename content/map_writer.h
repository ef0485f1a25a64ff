// Writes map files from in-memory records, laid out as map/map_file.h defines them for its
// decoder. Used by tests to build exact fixtures and by worldgen to write the sample world.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MapFileTile {
  uint8_t blocked = 0;
  uint16_t reserved = 0;
  std::vector<uint8_t> extra;  // written with its size; empty means extraBytes 0
};

struct MapFileStatic {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;
  int32_t spriteId = 0;
  std::string actionName;  // at most 32 characters are written, zero-padded to 33 bytes
  int32_t directionKey = 0;
};

struct MapFileDynamic {
  int16_t x = 0;
  int16_t y = 0;
  int16_t x2 = 0;
  int16_t y2 = 0;
  int16_t z = 0;
  int32_t spriteId = 0;
  std::string actionName;
  int32_t directionKey = 0;
};

struct MapFile {
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  // width x height tiles, row 0 first; missing tiles are written as free tiles without extra.
  std::vector<MapFileTile> tiles;
  std::vector<MapFileStatic> statics;
  std::vector<MapFileDynamic> dynamics;  // drawing order, back to front: written as given
};

std::vector<uint8_t> EncodeMapFile(const MapFile& map);

// Writes EncodeMapFile's bytes to `path`; false when the file cannot be written.
bool WriteMapFile(const std::string& path, const MapFile& map);
