// Reads map files ("MAP" magic) back into the writer's records, checking every count and size
// against the bytes there are. For the dump and picture tools, which must describe any file,
// damaged ones included, without trusting it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "content/map_writer.h"

// What DecodeMapFile found. On failure `error` says what is wrong and `errorOffset` where;
// the records read before it stay in `map`.
struct MapFileReport {
  size_t trailingBytes = 0;  // bytes after the last dynamic record
  std::string error;
  size_t errorOffset = 0;
};

bool DecodeMapFile(std::span<const uint8_t> bytes, MapFile& map, MapFileReport& report);
