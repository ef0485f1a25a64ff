#pragma once

#include <cstdint>
#include <string>

// Writes a 32-bit image (blue in the low byte, top byte ignored) as an 8-bit RGB PNG.
bool WritePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t pitchPixels);
