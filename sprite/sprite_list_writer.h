// Writes sprite list files, as ParseSpriteList (sprite_list_parser.h) reads them: the count on
// a line of its own, then one "ID NAME" line an entry. The data folders the tools make and the
// tests' fixtures are written with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One entry of a sprite list file. The name is written as it is: a blank, a line break or a
// zero byte in it would end it early when read.
struct SpriteListLine {
  int32_t spriteId = 0;
  std::string fileName;
};

// The bytes of the sprite list file that holds `lines`, in their order.
std::vector<uint8_t> EncodeSpriteList(const std::vector<SpriteListLine>& lines);
