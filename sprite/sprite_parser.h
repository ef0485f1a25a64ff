#pragma once

#include <cstddef>
#include <cstdint>

#include "sprite/sprite_file_format.h"

class Sprite;

enum class SpriteParseResult {
  kLoaded,
  kWrongMagic,  // the first six bytes are not "SPRITE" (a shorter file included)
  kMalformed,   // truncated, a negative or oversized count or size, unknown format or depth
};

// Fills the fresh `sprite` from the bytes of a sprite file, converting pixels to
// `bitsPerPixel` (16 or 32). Reads only data[0, size). Allocates only what the bytes can back:
// every count and size is checked against the bytes left before anything is allocated. On
// anything but kLoaded the sprite is left empty.
SpriteParseResult ParseSprite(const uint8_t* data, size_t size, uint8_t bitsPerPixel, Sprite& sprite);

// Whether data[0, size) starts with kSpriteMagic: what ParseSprite answers kWrongMagic to, for
// callers that refuse such a file before the client's loader would end the process over it.
bool HasSpriteMagic(const uint8_t* data, size_t size);
