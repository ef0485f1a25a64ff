// One grid position of the map: whether figures may stand on it, the file's opaque fields,
// and the path finder's scratch values.
#pragma once

#include <cstdint>
#include <memory>

struct Tile {
  uint8_t blocked = 0;       // non-zero: no figure may stand here
  uint16_t reserved = 0;     // stored, not interpreted
  uint32_t extraBytes = 0;   // length of `extra`
  std::unique_ptr<uint8_t[]> extra;  // absent when extraBytes is 0; not interpreted
  float pathCost = 0.0f;     // path finder scratch: -1 = unreached, else cost
  uint8_t pathVisited = 0;   // path finder scratch: 1 once the walk back stood here
};
