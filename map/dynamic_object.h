// An object of the map's depth-ordered list: loaded scenery, houses, the characters' figures.
#pragma once

#include <cstdint>

class Animation;

struct DynamicObject {
  int16_t x = 0;
  int16_t y = 0;
  int16_t x2 = 0;            // second corner; equal to x for one-tile objects
  int16_t y2 = 0;
  int16_t z = 0;             // stored; MoveObject adds its third step to it
  int32_t spriteIndex = -1;
  char actionName[33] = {};
  int32_t directionKey = 0;
  // The clock that picks the frame; not owned (a character's own, or the map's looping clock
  // of an object its file marks). None for the other loaded objects, which show the first
  // frame of their action.
  Animation* animation = nullptr;
};
