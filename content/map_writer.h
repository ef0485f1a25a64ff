// Writes map files from in-memory records, laid out as map/map_file.h defines them for its
// decoder. Used by tests to build exact fixtures and by worldgen to write the sample world.
#pragma once

#include <cstddef>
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

// A section of the extension block other than the start and the looping objects, kept as it
// is: a tag of 4 characters (longer is cut, shorter padded with blanks) and its payload.
struct MapFileOtherSection {
  std::string tag;
  std::vector<uint8_t> payload;
};

struct MapFile {
  uint32_t headerValue = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  // width x height tiles, row 0 first; missing tiles are written as free tiles without extra.
  std::vector<MapFileTile> tiles;
  std::vector<MapFileStatic> statics;
  std::vector<MapFileDynamic> dynamics;  // drawing order, back to front: written as given
  // The extension block after the dynamic section (map/map_file.h), written only when one of
  // these is given: a file without them is byte for byte what it always was.
  bool hasStart = false;  // a "STRT" section: the start tile
  int16_t startX = 0;
  int16_t startY = 0;
  std::vector<uint32_t> looping;  // a "LOOP" section: indices into `dynamics`
  std::vector<MapFileOtherSection> otherSections;  // after those two, in this order
};

// The most looping objects a file with a start can list: a longer list would make the
// extension block too long to be read.
size_t MaxLoopingObjects();

std::vector<uint8_t> EncodeMapFile(const MapFile& map);

// Writes EncodeMapFile's bytes to `path`; false when the file cannot be written.
bool WriteMapFile(const std::string& path, const MapFile& map);
