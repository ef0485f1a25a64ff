// How far a sprite file reaches, told from its first bytes as they are read: the header gives
// the actions, each action its frames, each frame the size of its pixels, plane and extra
// block. The loader reads a sprite this far and no further, and a file without the magic not
// past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstring>

#include "sprite/sprite_file_format.h"

class SpriteFileExtent {
 public:
  // `bitsPerPixel`: the depth the loader converts to, whose frame size limit (the converted
  // pixels of a frame fit 31 bits) ends the walk at a frame it refuses, before its pixels.
  explicit SpriteFileExtent(uint8_t bitsPerPixel = 32) : screenPixelBytes_(bitsPerPixel / 8 == 0 ? 1 : bitsPerPixel / 8) {}

  // DataFileWanted's answer for the file's first `size` bytes (the earlier ones unchanged
  // between calls): the bytes from the start needed to go on; the end once it is known. A
  // count or size the loader refuses ends the walk: what is there already says so.
  uint64_t Wanted(const uint8_t* data, size_t size) {
    for (;;) {
      switch (stage_) {
        case Stage::kHeader:
          if (size < kSpriteHeaderBytes) return kSpriteHeaderBytes;
          if (std::memcmp(data, kSpriteMagic, sizeof kSpriteMagic) != 0) return size;
          pixelFormat_ = data[sizeof kSpriteMagic + 4];
          actionsLeft_ = I32(data + kSpriteActionCountAt);
          at_ = kSpriteHeaderBytes;
          if (actionsLeft_ < 0) return Done();
          stage_ = Stage::kAction;
          break;
        case Stage::kAction:
          if (actionsLeft_ == 0) return Done();
          if (at_ + kSpriteActionHeaderBytes > size)
            return at_ + static_cast<uint64_t>(actionsLeft_) * kSpriteActionHeaderBytes;
          framesLeft_ = I32(data + at_ + kSpriteActionNameBytes + 4);
          at_ += kSpriteActionHeaderBytes;
          --actionsLeft_;
          if (framesLeft_ < 0) return Done();
          stage_ = Stage::kFrame;
          break;
        case Stage::kFrame: {
          if (framesLeft_ == 0) {
            stage_ = Stage::kAction;
            break;
          }
          if (at_ + kSpriteFrameFieldBytes > size)
            return at_ + static_cast<uint64_t>(framesLeft_) * kSpriteFrameMinimumBytes;
          // The frame's width, height and pixel flag close its fixed fields.
          const uint8_t* fields = data + at_ + kSpriteFrameFieldBytes - 8;
          const uint64_t width = fields[0] | uint64_t{fields[1]} << 8;
          const uint64_t height = fields[2] | uint64_t{fields[3]} << 8;
          const bool pixels = I32(fields + 4) != 0;
          if (pixels && width * height * screenPixelBytes_ > uint64_t{INT32_MAX}) return Done();
          at_ += kSpriteFrameFieldBytes + (pixels ? width * height * SpriteFilePixelBytes(pixelFormat_) : 0);
          stage_ = Stage::kPlane;
          break;
        }
        case Stage::kPlane:
        case Stage::kExtra: {
          if (at_ + 4 > size) return at_ + 4;
          const int32_t blockBytes = I32(data + at_);
          if (blockBytes < 0) return Done();
          at_ += 4 + static_cast<uint64_t>(blockBytes);
          if (stage_ == Stage::kExtra) --framesLeft_;
          stage_ = stage_ == Stage::kPlane ? Stage::kExtra : Stage::kFrame;
          break;
        }
        case Stage::kDone:
          return at_;
      }
    }
  }

 private:
  enum class Stage { kHeader, kAction, kFrame, kPlane, kExtra, kDone };

  static int32_t I32(const uint8_t* at) {
    const uint32_t value = at[0] | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
    int32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
  }
  uint64_t Done() {
    stage_ = Stage::kDone;
    return at_;
  }

  uint64_t screenPixelBytes_;
  Stage stage_ = Stage::kHeader;
  uint8_t pixelFormat_ = 0;
  int32_t actionsLeft_ = 0;
  int32_t framesLeft_ = 0;
  uint64_t at_ = 0;
};
