// PNG images in and out of the content tools, the replay tool and the tests, through libpng's
// simplified API: any PNG colour type and depth reads as 8-bit RGBA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace content {

// An 8-bit RGBA image, rows from the top, 4 bytes a pixel in R, G, B, A order.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;

  // The pixel as 0xAARRGGBB.
  uint32_t Argb(int32_t x, int32_t y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

// Images larger than this on a side are refused before any pixel memory is taken, so a
// damaged header cannot ask for gigabytes.
constexpr int32_t kMaxPngSide = 16384;

// Images whose pixels are more than this are refused unless the caller allows more: 256 MiB
// of RGBA, an 8192 x 8192 image. The tools allow what their run's budget has left
// (picture_budget.h).
constexpr uint64_t kMaxPngPixels = uint64_t{64} << 20;

// Reads a PNG file or PNG bytes. On failure returns false and says why in `error` (libpng's
// own words, or the size limit); `image` is then left empty. Images of more than `maxPixels`
// pixels, and images whose compressed data is too short to hold the size they declare, are
// refused before any pixel memory is taken. Text chunks are skipped, never decompressed.
bool ReadPngFile(const std::string& path, RgbaImage& image, std::string& error, uint64_t maxPixels = kMaxPngPixels);
bool ReadPngBytes(const uint8_t* bytes, size_t size, RgbaImage& image, std::string& error,
                  uint64_t maxPixels = kMaxPngPixels);

// Writes `image` as an 8-bit RGBA PNG; false (with `error`) when it cannot be written.
bool WritePngFile(const std::string& path, const RgbaImage& image, std::string& error);

enum class PngChannels {
  Rgb,   // pixels 0x00RRGGBB (blue in the low byte, top byte ignored)
  Rgba,  // pixels 0xAARRGGBB (alpha in the top byte)
};

// Writes 32-bit pixels as an 8-bit PNG to an open file; `pitchPixels` is the distance between
// rows in pixels. False when libpng reports an error or the size is empty.
bool WritePngPixels(std::FILE* file, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t pitchPixels, PngChannels channels);

// Writes `path` with WritePngPixels, replacing it only once complete (atomic_file.h); false,
// with the reason in `error`, when it cannot be written completely.
bool WritePngPixelsFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t pitchPixels, PngChannels channels);
bool WritePngPixelsFile(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height,
                        int32_t pitchPixels, PngChannels channels, std::string& error);

}  // namespace content
