/*
 * Looks glyphs up in the embedded table: 0x10000 four-byte index entries, then the bitmap rows,
 * which the returned Glyph points into without copying.
 */
#include "font/font.h"

#include <cstring>

#include "font/font_format.h"

// Defined by the generated font_data.S (.incbin of the packed table).
extern "C" const uint8_t platform_unifont_data[];
extern "C" const uint8_t platform_unifont_data_end[];

namespace platform {
namespace {

uint32_t IndexEntry(uint32_t codePoint) {
  uint32_t entry;
  std::memcpy(&entry, platform_unifont_data + codePoint * 4, sizeof entry);
  return entry;
}

}  // namespace

Glyph GlyphFor(uint32_t codePoint) {
  // The range check comes first, since 0x10000 would index past the entries into the rows.
  uint32_t entry = codePoint < font::kIndexEntries ? IndexEntry(codePoint) : font::kMissing;
  if (entry == font::kMissing) entry = IndexEntry('?');
  const uint8_t* glyphs = platform_unifont_data + font::kIndexEntries * 4;
  Glyph glyph;
  glyph.rows = glyphs + (entry & font::kOffsetMask);
  glyph.width = (entry & font::kWide) ? 16 : 8;
  // A field of 2 gives -8 pixels, 3 gives -12.
  glyph.combiningOffset = -4 * static_cast<int>((entry & font::kCombiningMask) >> font::kCombiningShift);
  return glyph;
}

}  // namespace platform
