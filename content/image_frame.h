// Turns a rectangle of an RGBA image into the pixels of a sprite frame: fully transparent
// pixels become the colour key, and a translucent frame carries the alpha channel as its plane.
#pragma once

#include <cstdint>
#include <string>

#include "content/png_image.h"
#include "content/sprite_writer.h"

namespace content {

// The largest frame side the sprite file's 16-bit width and height can hold.
constexpr int32_t kMaxFrameSide = 65535;

struct ImageRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

struct FramePixelOptions {
  uint8_t pixelFormat = 1;
  uint32_t colorKeyRgb = 0xF800F8;  // 0x00RRGGBB, as the manifest writes it
  bool translucent = false;
};

// The colour as the file stores it: pixel format 0 keeps the top 5, 6 and 5 bits of red,
// green and blue, format 1 all 8.
uint32_t StoredRgb(uint32_t rgb, uint8_t pixelFormat);

// Fills `frame`'s width, height, pixels, colour key, plane and flags bit 0 from `rect` of
// `image` (which must lie inside it). A pixel with alpha 0 gets the colour key; any other
// pixel keeps its colour. A translucent frame also gets the alpha channel as its plane and
// flags bit 0, so the blitter blends it. The key is stored as the file stores pixels, so it
// matches at every screen depth. False, with the reason in `error`, when a visible pixel has
// the key's stored colour (it would vanish) or the rectangle is larger than a frame can be.
bool ImageToFramePixels(const RgbaImage& image, const ImageRect& rect, const FramePixelOptions& options,
                        SpriteFileFrame& frame, std::string& error);

// "#RRGGBB" of a colour 0x00RRGGBB.
std::string RgbText(uint32_t rgb);

}  // namespace content
