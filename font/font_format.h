// Layout of the packed glyph table shared by the build-time packer and the run-time reader.
#pragma once

#include <cstdint>

namespace platform::font {

constexpr uint32_t kIndexEntries = 0x10000;  // plane 0
constexpr uint32_t kMissing = 0xFFFFFFFFu;   // no glyph for this code point
constexpr uint32_t kWide = 0x80000000u;      // set on 16-pixel-wide glyphs
constexpr int kGlyphHeight = 16;

}  // namespace platform::font
