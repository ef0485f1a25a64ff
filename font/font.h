// Bitmap glyphs of GNU Unifont (plane 0), embedded in the binary at build time.
#pragma once

#include <cstdint>

namespace platform {

struct Glyph {
  const uint8_t* rows = nullptr;  // 16 rows of width/8 bytes, leftmost pixel in the top bit
  int width = 0;                  // 8 or 16
  // A combining mark's place: this many pixels left of the pen (negative), where it overlays
  // the character before it; the pen does not move. 0 for a character that takes its width.
  int combiningOffset = 0;
};

// The glyph of `codePoint`; code points without a glyph (or beyond plane 0) get the glyph of '?'.
Glyph GlyphFor(uint32_t codePoint);

}  // namespace platform
