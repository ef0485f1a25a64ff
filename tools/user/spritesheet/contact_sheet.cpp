/*
 * Turns a loaded sprite into one picture in two passes. The first walks actions and frames, wraps
 * cells into lines and only records positions, in a list of cells and a list of labels; it ends
 * with an error if the sheet would pass the size limit. The second allocates the pixels at the
 * final size, paints background and image for the cells that have one, then draws the labels on
 * top. Frame drawing and text share the pixel array, which must keep its size during that pass.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstring>

#include "font/font.h"
#include "sprite/animation.h"

namespace {

constexpr int32_t kMargin = 6;
constexpr int32_t kGap = 6;
constexpr int32_t kTextHeight = 16;
constexpr int32_t kCharWidth = 8;  // every label is ASCII, so every glyph is narrow
constexpr int32_t kLineWidth = 1024;  // cells wrap past this, unless one cell alone is wider
constexpr uint32_t kPaper = 0x181818;
constexpr uint32_t kHeaderInk = 0xF0F0F0;
constexpr uint32_t kIndexInk = 0xA8A8A8;

// The two indices find the frame again in the second pass. The image size is also 0 for a frame
// whose action is shadowed by an earlier one.
struct Placed {
  int32_t action = 0;
  int32_t frame = 0;
  int32_t x = 0;  // the cell's top-left corner, where the frame image's top-left goes
  int32_t y = 0;
  int32_t width = 0;  // the frame image; 0 when the frame has no pixels
  int32_t height = 0;
};

struct Label {
  int32_t x = 0;
  int32_t y = 0;
  std::string text;
  uint32_t ink = 0;
};

int32_t TextWidth(const std::string& text) { return static_cast<int32_t>(text.size()) * kCharWidth; }

bool HasPixels(const SpriteFrame& frame) { return frame.pixelBytes != 0 && frame.pixels; }

// The index of an earlier action with the same name and direction, which hides this one from
// every lookup; -1 when there is none.
int32_t ShadowingAction(const Sprite& sprite, int32_t index) {
  const int32_t first = sprite.FindAction(sprite.actions[index].name, sprite.actions[index].directionKey);
  return first == index ? -1 : first;
}

std::string Header(const Sprite& sprite, int32_t index) {
  const SpriteAction& action = sprite.actions[index];
  // The name may fill its array with no terminating zero, so the length is bounded by the array.
  std::string name(action.name, strnlen(action.name, sizeof action.name));
  // One '?' per byte outside printable ASCII keeps each byte one narrow glyph, which TextWidth
  // counts on. Where char is signed, bytes from 0x80 are negative and fall under the first test.
  for (char& c : name)
    if (c < 0x20 || c > 0x7E) c = '?';
  std::string text = name + "  direction " + std::to_string(action.directionKey) + "  (" +
                     std::to_string(action.frameCount) + (action.frameCount == 1 ? " frame)" : " frames)");
  if (const int32_t first = ShadowingAction(sprite, index); first >= 0)
    text += "  never shown: action " + std::to_string(first) + " has this name and direction";
  return text;
}

void DrawText(ContactSheet& sheet, const Label& label) {
  int32_t x = label.x;
  for (const char c : label.text) {
    const platform::Glyph glyph = platform::GlyphFor(static_cast<unsigned char>(c));
    const int32_t bytesPerRow = glyph.width / 8;
    for (int32_t row = 0; row < kTextHeight; ++row) {
      for (int32_t column = 0; column < glyph.width; ++column) {
        // The leftmost pixel is the highest bit: in a glyph 16 wide, row 3, column 10 reads byte 3
        // * 2 + 1 = 7 and shifts it by 7 - 2 = 5.
        const bool ink = (glyph.rows[row * bytesPerRow + column / 8] >> (7 - column % 8)) & 1;
        const int32_t px = x + column;
        const int32_t py = label.y + row;
        if (ink && px >= 0 && px < sheet.width && py >= 0 && py < sheet.height)
          sheet.pixels[static_cast<size_t>(py) * static_cast<size_t>(sheet.width) + static_cast<size_t>(px)] =
              label.ink;
      }
    }
    x += glyph.width;
  }
}

// Does no clipping, so the rectangle must lie inside the sheet, unlike in DrawText, which skips
// pixels outside it.
void FillRect(ContactSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
  for (int32_t row = y; row < y + height; ++row)
    std::fill_n(sheet.pixels.begin() + static_cast<ptrdiff_t>(row) * sheet.width + x, width, color);
}

}  // namespace

bool RenderContactSheet(const Sprite& sprite, uint32_t background, ContactSheet& sheet, std::string& error) {
  // Layout first, in 64-bit, so a sprite with huge frames is refused before anything is taken.
  std::vector<Placed> cells;
  std::vector<Label> labels;
  int64_t widest = 0;
  for (int32_t a = 0; a < sprite.actionCount; ++a)
    for (int32_t f = 0; f < sprite.actions[a].frameCount; ++f)
      if (HasPixels(sprite.actions[a].frames[f])) widest = std::max<int64_t>(widest, sprite.actions[a].frames[f].width);
  // A frame 2000 wide raises the limit to 2012, so it still fits on a line by itself.
  const int64_t lineWidth = std::max<int64_t>(kLineWidth, widest + 2 * kMargin);
  int64_t y = kMargin;
  int64_t width = 0;
  bool tooLarge = false;
  if (sprite.actionCount <= 0) {
    labels.push_back({kMargin, kMargin, "no actions", kHeaderInk});
    width = kMargin + TextWidth(labels.back().text) + kMargin;
    // y ends at 6 + 16 + 6 + 4 = 32, the spacing a block leaves too, so the height formula below
    // gives 28: margin, text, margin.
    y += kTextHeight + kGap + 4;
  }
  for (int32_t a = 0; a < sprite.actionCount && !tooLarge; ++a) {
    const SpriteAction& action = sprite.actions[a];
    labels.push_back({kMargin, static_cast<int32_t>(y), Header(sprite, a), kHeaderInk});
    width = std::max<int64_t>(width, kMargin + TextWidth(labels.back().text) + kMargin);
    y += kTextHeight + 2;
    int64_t x = kMargin;
    int64_t lineHeight = 0;
    // DrawFrame is given a name and direction, so a shadowed action would show the earlier one's
    // images; its frames get only their numbers.
    const bool shadowed = ShadowingAction(sprite, a) >= 0;
    for (int32_t f = 0; f < action.frameCount && !tooLarge; ++f) {
      const SpriteFrame& frame = action.frames[f];
      const bool drawn = HasPixels(frame) && !shadowed;
      const std::string index = std::to_string(f) + (HasPixels(frame) ? "" : " no pixels");
      const int64_t imageWidth = drawn ? frame.width : 0;
      const int64_t imageHeight = drawn ? frame.height : 0;
      const int64_t cellWidth = std::max<int64_t>(imageWidth, TextWidth(index));
      // With 200-pixel cells and a limit of 1024, x runs 6, 212, 418, 624; at 830 the cell and its
      // margin would reach 1036, so the fifth wraps. The x > kMargin test keeps a line's first
      // cell from wrapping and leaving an empty line.
      if (x > kMargin && x + cellWidth + kMargin > lineWidth) {
        y += lineHeight + kGap;
        x = kMargin;
        lineHeight = 0;
      }
      // The cell that trips this is still recorded, but the loops then end and the function
      // returns false before drawing it.
      tooLarge = y + imageHeight + kTextHeight + kMargin > kMaxSheetSide;
      cells.push_back({a, f, static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(imageWidth),
                       static_cast<int32_t>(imageHeight)});
      labels.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y + imageHeight), index, kIndexInk});
      lineHeight = std::max(lineHeight, imageHeight + kTextHeight);
      width = std::max(width, x + cellWidth + kMargin);
      x += cellWidth + kGap;
    }
    y += lineHeight + kGap + 4;
    tooLarge = tooLarge || y > kMaxSheetSide;
  }
  const int64_t height = y - kGap - 4 + kMargin;
  if (tooLarge || width > kMaxSheetSide || height > kMaxSheetSide) {
    error = "the sheet would be larger than " + std::to_string(kMaxSheetSide) + " pixels a side";
    return false;
  }

  sheet.width = static_cast<int32_t>(std::max<int64_t>(width, 1));
  sheet.height = static_cast<int32_t>(std::max<int64_t>(height, 1));
  // At 16384 a side this takes 1 GiB, so it must stay after the size check.
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), kPaper);
  // The client's own pixel layout: 0x00RRGGBB in a 32-bit word is blue, green, red, 0 in memory.
  uint8_t* first = reinterpret_cast<uint8_t*>(sheet.pixels.data());
  const SurfaceBuffer buffer{first, first + sheet.pixels.size() * 4, sheet.width * 4, sheet.height, sheet.width, 32};
  for (const Placed& cell : cells) {
    if (cell.width == 0) continue;
    FillRect(sheet, cell.x, cell.y, cell.width, cell.height, background);
    const SpriteAction& action = sprite.actions[cell.action];
    const SpriteFrame& frame = action.frames[cell.frame];
    // The lookup the client makes, pointed at this frame; the anchor and offset are undone so
    // the image's top-left lands on the cell's.
    Animation animation;
    animation.SetAction(action.timing);
    animation.frameIndex = cell.frame;
    sprite.DrawFrame(buffer, action.name, action.directionKey, cell.x + frame.anchorX - frame.offsetX,
                     cell.y + frame.anchorY - frame.offsetY, nullptr, &animation);
  }
  for (const Label& label : labels) DrawText(sheet, label);
  return true;
}
