// The sprite file's layout, spelled once: the loader (sprite_parser.cpp) reads it and the
// content tools' writer (content/sprite_writer.cpp) writes it. Little-endian throughout.
//   header: the magic, header value (4), pixel format (1), header byte (1), action count (4)
//   action: its name (33, zero-padded), direction key (4), frame count (4), then the frames
//   frame:  delay, colour key, flags (4 each); anchor, offset, two reserved, width, height
//           (2 each); whether pixels follow (4); the pixels; plane size (4) and plane; extra
//           block size (4) and block
#pragma once

#include <cstddef>
#include <cstdint>

// The first six bytes of every sprite file.
inline constexpr char kSpriteMagic[] = {'S', 'P', 'R', 'I', 'T', 'E'};

inline constexpr size_t kSpriteHeaderBytes = sizeof kSpriteMagic + 4 + 1 + 1 + 4;
// Where the header holds the action count.
inline constexpr size_t kSpriteActionCountAt = sizeof kSpriteMagic + 4 + 1 + 1;

inline constexpr size_t kSpriteActionNameBytes = 33;
inline constexpr size_t kSpriteActionHeaderBytes = kSpriteActionNameBytes + 4 + 4;

// A frame's fixed fields, the pixel flag included.
inline constexpr size_t kSpriteFrameFieldBytes = 4 + 4 + 4 + 8 * 2 + 4;
// A frame without pixel data, plane or extra block: the fixed part and the two block sizes.
inline constexpr size_t kSpriteFrameMinimumBytes = kSpriteFrameFieldBytes + 4 + 4;

// Bytes a pixel takes in the file: format 0 is 16-bit 5-6-5, high byte first; format 1 is
// blue, green and red bytes.
constexpr size_t SpriteFilePixelBytes(uint8_t pixelFormat) { return pixelFormat == 0 ? 2 : 3; }
