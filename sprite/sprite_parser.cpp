/*
 * Turns the bytes of a sprite file into a Sprite in one forward pass. A single ByteReader goes
 * from ParseSprite down through the header, the actions and their frames, and each step leaves it
 * at the first byte of what follows, so the reads must stay in file order. A false from any step
 * goes straight up to ParseSprite, which alone clears the half-filled sprite. The arrays are
 * allocated with nothrow new, so running out of memory for them is a false as well, not an
 * exception.
 */
#include "sprite/sprite_parser.h"

#include <cstring>
#include <limits>
#include <new>

#include "fileio/byte_reader.h"
#include "sprite/pixel_conversion.h"
#include "sprite/sprite.h"

namespace {

// A block size read from the file: not negative and no larger than the bytes left.
bool BlockFits(int32_t size, const ByteReader& in) {
  return size >= 0 && static_cast<uint64_t>(size) <= in.Remaining();
}

// A size of 0 succeeds and leaves `out` as it was, so in a fresh frame an empty block is a null
// pointer.
bool ReadBlock(ByteReader& in, int32_t size, std::unique_ptr<uint8_t[]>& out) {
  if (!BlockFits(size, in)) return false;
  if (size == 0) return true;
  out.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  return out && in.ReadBytes(out.get(), static_cast<size_t>(size));
}

bool ReadPixels(ByteReader& in, uint8_t pixelFormat, uint8_t bitsPerPixel, SpriteFrame& frame) {
  // Multiplied in 64 bits, since two 16-bit sides can give 65535 x 65535 = 4294836225 pixels, more
  // than 32-bit signed arithmetic holds.
  const uint64_t count = uint64_t{frame.width} * frame.height;
  const uint64_t fileBytes = count * SpriteFilePixelBytes(pixelFormat);
  const uint64_t screenBytes = count * (bitsPerPixel / 8);
  // The converters are given a pixel count but no end of the source, so the source must be checked
  // here. The converted size is kept as an int32_t: 32768 x 16384 pixels at 4 bytes make
  // 2147483648, one too many.
  if (fileBytes > in.Remaining() || screenBytes > uint64_t{std::numeric_limits<int32_t>::max()}) {
    return false;
  }
  frame.pixelBytes = static_cast<int32_t>(screenBytes);
  if (count == 0) return true;  // a 0-sized image: nothing to hold
  frame.pixels.reset(new (std::nothrow) uint8_t[static_cast<size_t>(screenBytes)]);
  if (!frame.pixels) return false;
  const uint8_t* source = in.Current();
  uint8_t* target = frame.pixels.get();
  if (pixelFormat == 0) {
    if (bitsPerPixel == 16) {
      ConvertFormat0To16(source, target, count);
    } else {
      ConvertFormat0To32(source, target, count);
    }
  } else if (bitsPerPixel == 16) {
    ConvertFormat1To16(source, target, count);
  } else {
    ConvertFormat1To32(source, target, count);
  }
  // The converters read through a plain pointer, which does not move the reader; without this skip
  // the plane size would be read out of the pixels.
  return in.Skip(static_cast<size_t>(fileBytes));
}

bool ReadFrame(ByteReader& in, uint8_t pixelFormat, uint8_t bitsPerPixel, SpriteFrame& frame,
               float& delay) {
  if (!in.ReadI32(frame.delay)) return false;
  // The delay is kept twice, as read in the frame and as a float at the same index of the action's
  // timing.
  delay = static_cast<float>(frame.delay);
  uint32_t pixelFlag = 0;
  if (!in.ReadU32(frame.colorKey) || !in.ReadU32(frame.flags) || !in.ReadI16(frame.anchorX) ||
      !in.ReadI16(frame.anchorY) || !in.ReadI16(frame.offsetX) || !in.ReadI16(frame.offsetY) ||
      !in.ReadU16(frame.reserved1) || !in.ReadU16(frame.reserved2) || !in.ReadU16(frame.width) ||
      !in.ReadU16(frame.height) || !in.ReadU32(pixelFlag)) {
    return false;
  }
  // With a flag of 0 no pixel bytes follow, and the frame keeps its width and height without any
  // pixels.
  if (pixelFlag != 0 && !ReadPixels(in, pixelFormat, bitsPerPixel, frame)) return false;
  if (!in.ReadI32(frame.planeBytes) || !ReadBlock(in, frame.planeBytes, frame.plane)) return false;
  if (!in.ReadI32(frame.extraBytes) || !ReadBlock(in, frame.extraBytes, frame.extra)) return false;
  return true;
}

bool ReadAction(ByteReader& in, uint8_t pixelFormat, uint8_t bitsPerPixel, SpriteAction& action) {
  if (!in.ReadBytes(action.name, sizeof action.name)) return false;
  action.name[sizeof action.name - 1] = '\0';  // an unterminated name is cut at 32 characters
  if (!in.ReadI32(action.directionKey) || !in.ReadI32(action.frameCount)) return false;
  if (action.frameCount < 0 ||
      static_cast<uint64_t>(action.frameCount) * kSpriteFrameMinimumBytes > in.Remaining()) {
    return false;
  }
  const size_t frameCount = static_cast<size_t>(action.frameCount);
  action.timing.frameCount = action.frameCount;
  // An action without frames is valid and has no arrays; GetFrame tests frameCount before it
  // indexes them.
  if (frameCount == 0) return true;
  action.frames.reset(new (std::nothrow) SpriteFrame[frameCount]);
  action.timing.delays.reset(new (std::nothrow) float[frameCount]);
  if (!action.frames || !action.timing.delays) return false;
  for (size_t i = 0; i < frameCount; ++i) {
    if (!ReadFrame(in, pixelFormat, bitsPerPixel, action.frames[i], action.timing.delays[i])) {
      return false;
    }
  }
  return true;
}

bool ReadBody(ByteReader& in, uint8_t bitsPerPixel, Sprite& sprite) {
  if (!in.ReadU32(sprite.headerValue) || !in.ReadU8(sprite.pixelFormat) ||
      !in.ReadU8(sprite.headerByte) || !in.ReadI32(sprite.actionCount)) {
    return false;
  }
  // ReadPixels only tells format 0 from the rest and depth 16 from the rest, so other values must
  // stop here. A depth of 24 would get 24 / 8 = 3 bytes a pixel and then go to the 32-bit
  // converters.
  if (sprite.pixelFormat > 1 || (bitsPerPixel != 16 && bitsPerPixel != 32)) return false;
  if (sprite.actionCount < 0 ||
      static_cast<uint64_t>(sprite.actionCount) * kSpriteActionHeaderBytes > in.Remaining()) {
    return false;
  }
  const size_t actionCount = static_cast<size_t>(sprite.actionCount);
  if (actionCount == 0) return true;
  sprite.actions.reset(new (std::nothrow) SpriteAction[actionCount]);
  if (!sprite.actions) return false;
  for (size_t i = 0; i < actionCount; ++i) {
    if (!ReadAction(in, sprite.pixelFormat, bitsPerPixel, sprite.actions[i])) return false;
  }
  return true;
}

}  // namespace

bool HasSpriteMagic(const uint8_t* data, size_t size) {
  return size >= sizeof kSpriteMagic && std::memcmp(data, kSpriteMagic, sizeof kSpriteMagic) == 0;
}

SpriteParseResult ParseSprite(const uint8_t* data, size_t size, uint8_t bitsPerPixel, Sprite& sprite) {
  if (!HasSpriteMagic(data, size)) return SpriteParseResult::kWrongMagic;
  // The magic test above has shown that size is at least the magic's length, so the subtraction
  // cannot wrap around.
  ByteReader in(data + sizeof kSpriteMagic, size - sizeof kSpriteMagic);
  if (!ReadBody(in, bitsPerPixel, sprite)) {
    sprite.headerValue = 0;
    sprite.pixelFormat = 0;
    sprite.headerByte = 0;
    // Cleared together with the actions, because FindAction indexes them up to this count.
    sprite.actionCount = 0;
    sprite.actions.reset();
    return SpriteParseResult::kMalformed;
  }
  return SpriteParseResult::kLoaded;
}
