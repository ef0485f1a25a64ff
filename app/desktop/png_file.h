// Writes 32-bit pixels as an 8-bit PNG: the screenshots and the program's icon.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

enum class PngChannels {
  Rgb,   // pixels 0x00RRGGBB (blue in the low byte, top byte ignored)
  Rgba,  // pixels 0xAARRGGBB (alpha in the top byte)
};

// Writes to an open file; false when libpng reports an error or the size is empty.
bool WritePng(std::FILE* file, const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels,
              PngChannels channels);

// Creates (or replaces) `path`; false when it cannot be written completely.
bool WritePngFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                  int32_t pitchPixels, PngChannels channels);
