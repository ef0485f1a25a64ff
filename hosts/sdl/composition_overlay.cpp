// Draws the composition box (composition_overlay.h).
#include "hosts/sdl/composition_overlay.h"

#include <algorithm>
#include <cstring>

#include "font/font.h"
#include "font/font_format.h"
#include "platform/utf8.h"

namespace platform::sdl {

namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kInk = 0x000000;
constexpr int32_t kPad = 2;  // between the box's border and the text
// From the top: a border row, two padding rows, the glyph, the underline, a blank row and the
// border, which makes the glyph height plus 6.
constexpr int32_t kBoxHeight = font::kGlyphHeight + 2 * kPad + 2;  // + the underline's row

std::vector<Glyph> GlyphsOf(const std::string& text) {
  std::vector<Glyph> glyphs;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    const std::optional<uint32_t> c = DecodeUtf8(p + i, text.size() - i, length);
    glyphs.push_back(GlyphFor(c.value_or('?')));
    // Steps at least one byte, so the loop ends even if the decoder reports a length of 0.
    i += std::max<size_t>(length, 1);
  }
  return glyphs;
}

}  // namespace

// Hands the caller's view back unchanged when there is nothing to draw or no room for the box;
// otherwise it draws into pixels_ and leaves the caller's pixels alone.
ImageView CompositionOverlay::Over(const ImageView& image, const RECT& line) {
  if (text_.empty() || image.pixels == nullptr || image.width <= 0 || image.height <= 0) return image;
  std::vector<Glyph> glyphs = GlyphsOf(text_);
  // A composition wider than the picture shows its end, where the typing goes on.
  const int32_t room = image.width - 2 * kPad - 2;
  int32_t textWidth = 0;
  // Walks back from the last glyph while the sum still fits. In a picture 640 wide the room is
  // 634, so of fifty glyphs 16 wide the last 39 (624) are shown.
  size_t first = glyphs.size();
  while (first > 0 && textWidth + glyphs[first - 1].width <= room) textWidth += glyphs[--first].width;
  const int32_t boxWidth = textWidth + 2 * kPad + 2;
  // The width is 0 when not even the last glyph fits. The height test keeps the lowest position
  // for the box, used below, from going negative.
  if (textWidth == 0 || image.height < kBoxHeight) return image;

  pixels_.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    std::memcpy(&pixels_[static_cast<size_t>(y) * image.width], image.pixels + static_cast<size_t>(y) * image.pitchPixels,
                static_cast<size_t>(image.width) * sizeof(uint32_t));
  }
  // Above the line, where it hides nothing typed; below it when the line is at the top.
  const int32_t left = std::clamp<int32_t>(line.left, 0, image.width - boxWidth);
  int32_t top = line.top - kBoxHeight;
  if (top < 0) top = std::min<int32_t>(line.bottom, image.height - kBoxHeight);
  // Clips each pixel to the picture, since a line rectangle lying partly outside can put the box
  // past an edge.
  auto put = [&](int32_t x, int32_t y, uint32_t color) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height) pixels_[static_cast<size_t>(y) * image.width + x] = color;
  };
  for (int32_t y = 0; y < kBoxHeight; ++y) {
    for (int32_t x = 0; x < boxWidth; ++x) {
      const bool border = x == 0 || y == 0 || x == boxWidth - 1 || y == kBoxHeight - 1;
      put(left + x, top + y, border ? kInk : kPaper);
    }
  }
  int32_t penX = left + 1 + kPad;
  const int32_t penY = top + 1 + kPad;
  for (size_t g = first; g < glyphs.size(); ++g) {
    const Glyph& glyph = glyphs[g];
    const int32_t rowBytes = glyph.width / 8;
    for (int32_t y = 0; y < font::kGlyphHeight; ++y) {
      for (int32_t x = 0; x < glyph.width; ++x) {
        // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 of the row with mask
        // 0x20.
        const uint8_t bits = glyph.rows[y * rowBytes + x / 8];
        if ((bits & (0x80 >> (x % 8))) != 0) put(penX + x, penY + y, kInk);
      }
    }
    penX += glyph.width;
  }
  // Underlined, as a composition is everywhere else on the desktop.
  for (int32_t x = left + 1 + kPad; x < penX; ++x) put(x, penY + font::kGlyphHeight, kInk);

  // Starts from the caller's view to keep its size and other fields. The pitch must change with
  // the pixels, because the copy has no gap between rows.
  ImageView composed = image;
  composed.pixels = pixels_.data();
  composed.pitchPixels = image.width;
  return composed;
}

}  // namespace platform::sdl
