// Layout of the packed glyph table shared by the build-time packer and the run-time reader.
#pragma once

#include <cstdint>

namespace platform::font {

constexpr uint32_t kIndexEntries = 0x10000;  // plane 0
constexpr uint32_t kMissing = 0xFFFFFFFFu;   // no glyph for this code point
constexpr uint32_t kWide = 0x80000000u;      // set on 16-pixel-wide glyphs
// A combining mark is drawn over the character before it: these bits hold how far left of
// the pen it goes, in steps of 4 pixels (Unifont's offsets: -8, -12, -16), and it does not
// move the pen. 0 for every other glyph.
constexpr uint32_t kCombiningShift = 28;
constexpr uint32_t kCombiningMask = 0x70000000u;
constexpr uint32_t kOffsetMask = 0x0FFFFFFFu;
constexpr int kGlyphHeight = 16;

}  // namespace platform::font
