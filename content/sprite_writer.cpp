/*
 * Serialises sprite actions into one growing byte vector. EncodeSpriteFile drives a
 * SpriteFileBuilder: the constructor writes the header with a zero action count, Add appends one
 * action with its frames, and Finish patches the real count in and hands the vector over. The
 * pixel format given to the constructor holds for every frame added later.
 */
#include "content/sprite_writer.h"

#include <iterator>

#include "content/byte_writer.h"
#include "sprite/sprite_file_format.h"

using namespace content;

namespace {

// The loop runs to width x height, not to the size of `pixels`, so the byte count matches the
// written dimensions; surplus colours are ignored.
void PutPixels(std::vector<uint8_t>& out, const SpriteFileFrame& frame, uint8_t pixelFormat) {
  const size_t count = size_t{frame.width} * frame.height;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t rgb = i < frame.pixels.size() ? frame.pixels[i] : 0;
    if (pixelFormat == 0) {
      const uint16_t v = PackRgb565(rgb);
      PutU8(out, static_cast<uint8_t>(v >> 8));  // high byte first in this format
      PutU8(out, static_cast<uint8_t>(v));
    } else {
      PutU8(out, static_cast<uint8_t>(rgb));
      PutU8(out, static_cast<uint8_t>(rgb >> 8));
      PutU8(out, static_cast<uint8_t>(rgb >> 16));
    }
  }
}

void PutFrame(std::vector<uint8_t>& out, const SpriteFileFrame& frame, uint8_t pixelFormat) {
  PutU32(out, static_cast<uint32_t>(frame.delay));
  PutU32(out, frame.colorKey);
  PutU32(out, frame.flags);
  // The signed positions keep their two's-complement bits through the cast: -5 is stored as
  // 0xFFFB.
  PutU16(out, static_cast<uint16_t>(frame.anchorX));
  PutU16(out, static_cast<uint16_t>(frame.anchorY));
  PutU16(out, static_cast<uint16_t>(frame.offsetX));
  PutU16(out, static_cast<uint16_t>(frame.offsetY));
  PutU16(out, frame.reserved1);
  PutU16(out, frame.reserved2);
  PutU16(out, frame.width);
  PutU16(out, frame.height);
  // Width and height are written even when this is 0; only the pixel bytes are left out then.
  PutU32(out, frame.hasPixels ? 1 : 0);
  if (frame.hasPixels) PutPixels(out, frame, pixelFormat);
  PutBlock(out, frame.plane);
  PutBlock(out, frame.extra);
}

}  // namespace

uint16_t PackRgb565(uint32_t rgb) {
  const uint32_t r = (rgb >> 16) & 0xFF;
  const uint32_t g = (rgb >> 8) & 0xFF;
  const uint32_t b = rgb & 0xFF;
  // For 0xFF8040 the parts are 0xF800, 0x0400 and 0x0008, so the result is 0xFC08.
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

SpriteFileBuilder::SpriteFileBuilder(const SpriteFile& header) : pixelFormat_(header.pixelFormat) {
  // The action count is filled in when the file is finished.
  bytes_.assign(std::begin(kSpriteMagic), std::end(kSpriteMagic));
  // The fields up to the count have fixed sizes, which lets Finish find the count again at a
  // constant offset.
  PutU32(bytes_, header.headerValue);
  PutU8(bytes_, header.pixelFormat);
  PutU8(bytes_, header.headerByte);
  PutU32(bytes_, 0);
}

void SpriteFileBuilder::Add(const SpriteFileAction& action) {
  PutName(bytes_, action.name, kSpriteActionNameBytes);
  PutU32(bytes_, static_cast<uint32_t>(action.directionKey));
  PutU32(bytes_, static_cast<uint32_t>(action.frames.size()));
  for (const SpriteFileFrame& frame : action.frames) PutFrame(bytes_, frame, pixelFormat_);
  ++actionCount_;
}

std::vector<uint8_t> SpriteFileBuilder::Finish() {
  // Low byte first: a count of 258 becomes 02 01 00 00.
  for (size_t i = 0; i < 4; ++i) bytes_[kSpriteActionCountAt + i] = static_cast<uint8_t>(actionCount_ >> (8 * i));
  // The header leaves with the bytes and is not written again, so one builder makes one file.
  std::vector<uint8_t> bytes = std::move(bytes_);
  bytes_.clear();
  actionCount_ = 0;
  return bytes;
}

uint64_t SingleFrameActionBytes(uint32_t width, uint32_t height, uint8_t pixelFormat, bool plane) {
  // The action's header, the frame's fields and block sizes, its pixels and its plane.
  const uint64_t pixels = uint64_t{width} * height;
  // This has to agree with what Add writes, because budgets are charged by it.
  return kSpriteActionHeaderBytes + kSpriteFrameMinimumBytes + pixels * SpriteFilePixelBytes(pixelFormat) +
         (plane ? pixels : 0);
}

std::vector<uint8_t> EncodeSpriteFile(const SpriteFile& sprite) {
  SpriteFileBuilder builder(sprite);
  for (const SpriteFileAction& action : sprite.actions) builder.Add(action);
  return builder.Finish();
}

bool WriteSpriteFile(const std::string& path, const SpriteFile& sprite) {
  return WriteBytes(path, EncodeSpriteFile(sprite));
}
