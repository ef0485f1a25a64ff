// Reads map files back into the writer's records with the client's own decoder
// (map/map_file.h), checking every count and size against the bytes there are. For the dump
// and picture tools, which must describe any file, damaged ones included, without trusting it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "content/map_writer.h"
#include "map/map_file.h"

// True when the file is whole. On failure `report.error` says what is wrong and
// `report.errorOffset` where; what was read before it stays in `map`: the header as far as it
// goes, every tile of a grid that fits (the damaged one with the fields that are there, those
// after it free), and each whole object record.
bool DecodeMapFile(std::span<const uint8_t> bytes, MapFile& map, MapFileReport& report);
