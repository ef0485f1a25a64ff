#include <algorithm>
#include <cstdint>

#include "drawdll/drawdll.h"
#include "sprite/blit_source.h"
#include "sprite/frame_globals.h"
#include "sprite/pixel_conversion.h"
#include "sprite/sprite.h"

namespace {

// Addresses are formed as integers: a rectangle with 0 rows has its end one row above its
// start, which may lie before the buffer.
uint8_t* Offset(uint8_t* base, int64_t bytes) {
  return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(base) + static_cast<uintptr_t>(bytes));
}

}  // namespace

bool Sprite::DrawFrame(SurfaceBuffer buffer, const char* name, int32_t directionKey, int32_t x,
                       int32_t y, const RECT* clip, Animation* animation) const {
  const SpriteFrame* frame = GetFrame(name, directionKey, animation);
  if (frame == nullptr) return false;
  DrawSpriteFrame(*frame, buffer, x, y, clip);
  return true;
}

void Sprite::DrawSpriteFrame(const SpriteFrame& frameRef, const SurfaceBuffer& buffer, int32_t x,
                             int32_t y, const RECT* clip) {
  const SpriteFrame* frame = &frameRef;

  // 64-bit geometry: positions near the 32-bit limits must not overflow.
  const int64_t ox = int64_t{x} + frame->offsetX - frame->anchorX;
  const int64_t oy = int64_t{y} + frame->offsetY - frame->anchorY;
  int64_t left = ox;
  int64_t top = oy;
  int64_t right = ox + frame->width;
  int64_t bottom = oy + frame->height;
  if (clip != nullptr) {
    // A clip reaching outside the image is cut to the image, so only image pixels are read.
    const int64_t clipLeft = std::clamp<int64_t>(clip->left, 0, frame->width);
    const int64_t clipTop = std::clamp<int64_t>(clip->top, 0, frame->height);
    const int64_t clipRight = std::clamp<int64_t>(clip->right, clipLeft, frame->width);
    const int64_t clipBottom = std::clamp<int64_t>(clip->bottom, clipTop, frame->height);
    left = ox + clipLeft;
    top = oy + clipTop;
    right = ox + clipRight;
    bottom = oy + clipBottom;
  }

  // Strict comparisons: a rectangle that only touches an edge is blitted with 0 columns or rows.
  if (right < 0 || bottom < 0 || left > buffer.width || top > buffer.height) return;
  left = std::max<int64_t>(left, 0);
  top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, buffer.width);
  bottom = std::min<int64_t>(bottom, buffer.height);
  const int64_t columns = right - left;
  const int64_t rows = bottom - top;
  const int64_t sx = left - ox;
  const int64_t sy = top - oy;

  // Pixels loaded at another depth, or none at all, cannot be drawn without reading outside them.
  const int64_t sourceBytesPerPixel = g_bitsPerPixel / 8;
  const int64_t area = int64_t{frame->width} * frame->height;
  if (!frame->pixels || frame->pixelBytes != area * sourceBytesPerPixel) return;

  BlitSource source;
  source.pixels = frame->pixels.get() + sy * (frame->width * sourceBytesPerPixel) + sx * sourceBytesPerPixel;
  // A plane too short to cover the image is ignored.
  source.plane = frame->planeBytes != 0 && frame->plane && frame->planeBytes >= area
                     ? frame->plane.get() + sy * frame->width + sx
                     : nullptr;
  source.pitch = static_cast<int32_t>(frame->width * sourceBytesPerPixel);
  source.width = frame->width;
  source.rows = static_cast<int32_t>(rows);
  source.columns = static_cast<int32_t>(columns);
  source.colorKey = ScreenColorKey(frame->colorKey, g_bitsPerPixel);
  source.bitsPerPixel = g_bitsPerPixel;

  const int64_t destBytesPerPixel = (buffer.bitsPerPixel & 0xFF) / 8;
  uint8_t* first = Offset(buffer.firstPixel, top * buffer.pitch + left * destBytesPerPixel);
  uint8_t* end = Offset(buffer.firstPixel, (bottom - 1) * buffer.pitch + right * destBytesPerPixel);
  const auto blit = (frame->flags & 1) != 0 ? BlitFrameFlagged : BlitFrame;
  blit(first, end, buffer.pitch, source.rows, source.columns, buffer.bitsPerPixel, source.pixels,
       source.plane, source.pitch, source.width, source.rows, source.columns, source.colorKey,
       source.bitsPerPixel);
}
