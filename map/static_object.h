// Scenery drawn before every dynamic object, always with the first frame of its action.
#pragma once

#include <cstdint>

struct StaticObject {
  int16_t x = 0;
  int16_t y = 0;
  int16_t z = 0;             // stored; nothing draws or compares it
  int32_t spriteIndex = -1;  // index into the map's sprite list; -1 when the id is not listed
  char actionName[33] = {};  // zero-terminated
  int32_t directionKey = 0;
};
