// GDI text on a surface's device context, drawn with the embedded Unifont glyphs.
#include <iconv.h>

#include <cstring>
#include <string>

#include "font/font.h"
#include "platform/codepage_table.h"
#include "platform/host.h"
#include "platform/state.h"
#include "platform/surface.h"

namespace {

constexpr COLORREF kClrInvalid = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBackground = 0x00000000u;  // no SetBkColor here: opaque cells are black

PlatformDc* LiveDc(HDC dc) { return platform::Surface::IsLiveDc(dc) ? dc : nullptr; }

// 0x00BBGGRR to the surface's 0x00RRGGBB.
uint32_t PixelOf(COLORREF color) {
  return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

// Turns one character of the ANSI code page (1 or 2 bytes) into a code point, '?' when it has none.
class Decoder {
 public:
  explicit Decoder(uint32_t codePage) : codePage_(codePage) {
#ifdef __EMSCRIPTEN__
    // Its iconv lacks most code pages: the built-in tables hold glibc's conversions.
    table_ = platform::BuiltInCodePageTable(codePage);
    if (table_ != nullptr) return;
#endif
    const std::string name = "CP" + std::to_string(codePage);
    cd_ = iconv_open("UTF-32LE", name.c_str());
  }
  ~Decoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  uint32_t Decode(const char* bytes, size_t count) {
    if (table_ != nullptr) {
      const auto lead = static_cast<uint8_t>(bytes[0]);
      const uint16_t c = count == 2 && platform::IsLeadByte(codePage_, lead)
                             ? table_->pair[static_cast<size_t>(lead - 0x80) * 256 + static_cast<uint8_t>(bytes[1])]
                             : table_->single[lead];
      return c == platform::CodePageTable::kNoCharacter ? '?' : c;
    }
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      return count == 1 && static_cast<unsigned char>(bytes[0]) < 0x80 ? static_cast<unsigned char>(bytes[0]) : '?';
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return '?';
    // What the converter holds back comes out now (code page 1258 keeps a letter until it
    // knows whether a combining mark follows).
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1) || sizeof out - outLeft != 4)
      return '?';
    return static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
           (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
  }

 private:
  uint32_t codePage_;
  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
  const platform::CodePageTable* table_ = nullptr;
};

// Draws one glyph with its top-left corner at (x, y), clipped to the surface.
void DrawGlyph(platform::Surface& surface, int32_t x, int32_t y, const platform::Glyph& glyph, uint32_t color,
               bool opaque) {
  const int32_t bytesPerRow = glyph.width / 8;
  for (int32_t row = 0; row < 16; ++row) {
    const int32_t py = y + row;
    if (py < 0 || py >= surface.Height()) continue;
    uint32_t* line = surface.Row(py);
    const uint8_t* bits = glyph.rows + row * bytesPerRow;
    for (int32_t col = 0; col < glyph.width; ++col) {
      const int32_t px = x + col;
      if (px < 0 || px >= surface.Width()) continue;
      const bool on = (bits[col / 8] >> (7 - col % 8)) & 1;
      if (on) line[px] = color;
      else if (opaque) line[px] = kOpaqueBackground;
    }
  }
}

}  // namespace

int SetBkMode(HDC dc, int mode) {
  PlatformDc* context = LiveDc(dc);
  if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = context->bkMode;
  context->bkMode = mode;
  return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  PlatformDc* context = LiveDc(dc);
  if (context == nullptr) return kClrInvalid;
  const COLORREF previous = context->textColor;
  context->textColor = color;
  return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  PlatformDc* context = LiveDc(dc);
  if (context == nullptr || length < 0 || (text == nullptr && length > 0)) return FALSE;
  platform::Surface& surface = *context->surface;
  const uint32_t codePage = platform::AnsiCodePage();
  const uint32_t color = PixelOf(context->textColor);
  const bool opaque = context->bkMode == OPAQUE;
  Decoder decoder(codePage);
  int64_t penX = x;
  for (int i = 0; i < length;) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const int bytes = platform::IsLeadByte(codePage, lead) && i + 1 < length ? 2 : 1;
    const uint32_t codePoint = decoder.Decode(text + i, static_cast<size_t>(bytes));
    const platform::Glyph glyph = platform::GlyphFor(codePoint);
    i += bytes;
    // A combining mark (a tone mark of code page 1258, a Thai vowel above or below) goes over
    // the character before it, leaving that one's cell as it is drawn, and takes no room. One
    // at the start has nothing to go over and takes its own cell.
    if (glyph.combiningOffset < 0 && penX > x) {
      DrawGlyph(surface, static_cast<int32_t>(penX + glyph.combiningOffset), y, glyph, color, false);
      continue;
    }
    if (penX >= surface.Width()) break;  // nothing further can land on the surface
    DrawGlyph(surface, static_cast<int32_t>(penX), y, glyph, color, opaque);
    penX += glyph.width;
  }
  return TRUE;
}
