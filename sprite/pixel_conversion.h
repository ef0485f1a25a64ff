#pragma once

#include <cstddef>
#include <cstdint>

// Converters from a sprite file's pixel data to screen pixels, `count` pixels each. Source
// pixel format 0 is 16-bit 5-6-5 with the high byte first; format 1 is blue, green, red bytes.
// Output pixels are little-endian: 16-bit 5-6-5, or 32-bit blue, green, red, 0.
void ConvertFormat0To16(const uint8_t* in, uint8_t* out, size_t count);
void ConvertFormat0To32(const uint8_t* in, uint8_t* out, size_t count);
void ConvertFormat1To16(const uint8_t* in, uint8_t* out, size_t count);
void ConvertFormat1To32(const uint8_t* in, uint8_t* out, size_t count);

// A frame's colour key (red in the low byte) in the screen's pixel format: 0x00RRGGBB at
// 32-bit; at any other depth 5-6-5 in the low 16 bits, with the upper 16 bits repeating bit 15.
uint32_t ScreenColorKey(uint32_t colorKey, uint8_t bitsPerPixel);
