// Writes sprite files ("SPRITE" magic) from in-memory actions and frames, in either of the
// file's pixel formats. Used by tests to build exact fixtures and by the content tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SpriteFileFrame {
  int32_t delay = 0;
  uint32_t colorKey = 0;  // red bits 0-7, green 8-15, blue 16-23
  uint32_t flags = 0;
  int16_t anchorX = 0;
  int16_t anchorY = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint16_t reserved1 = 0;
  uint16_t reserved2 = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  // Pixel data is written only when set; then `pixels` holds width x height colours as
  // 0x00RRGGBB, rows from the top. Pixel format 1 keeps all 8 bits of a channel, format 0 the
  // top 5, 6 and 5 bits of red, green and blue.
  bool hasPixels = false;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> plane;  // written with its size; empty means no plane
  std::vector<uint8_t> extra;  // written with its size; empty means no extra block
};

struct SpriteFileAction {
  std::string name;  // at most 32 characters are written
  int32_t directionKey = 0;
  std::vector<SpriteFileFrame> frames;
};

struct SpriteFile {
  uint32_t headerValue = 0;
  uint8_t pixelFormat = 1;  // 0: 16-bit 5-6-5 high byte first; 1: blue, green, red bytes
  uint8_t headerByte = 0;
  std::vector<SpriteFileAction> actions;
};

// The file's bytes. A frame with hasPixels but fewer than width x height colours is padded
// with black.
std::vector<uint8_t> EncodeSpriteFile(const SpriteFile& sprite);

// Builds a file's bytes one action at a time, the bytes EncodeSpriteFile gives for the same
// actions: a writer then holds the file and the action it adds, never every frame's pixels.
class SpriteFileBuilder {
 public:
  // The header fields of `header` are used, its actions not.
  explicit SpriteFileBuilder(const SpriteFile& header);
  // Room for `bytes` in all, so that a large file is not copied as it grows.
  void Reserve(size_t bytes) { bytes_.reserve(bytes); }
  void Add(const SpriteFileAction& action);
  uint32_t ActionCount() const { return actionCount_; }
  size_t Size() const { return bytes_.size(); }
  size_t Capacity() const { return bytes_.capacity(); }
  // The file's bytes; the builder is left empty.
  std::vector<uint8_t> Finish();

 private:
  uint8_t pixelFormat_ = 1;
  uint32_t actionCount_ = 0;
  std::vector<uint8_t> bytes_;
};

// The bytes an action of one frame of `width` x `height` pixels takes in a file of
// `pixelFormat`, with a plane of a byte a pixel or none, and no extra block.
uint64_t SingleFrameActionBytes(uint32_t width, uint32_t height, uint8_t pixelFormat, bool plane);

// Writes EncodeSpriteFile's bytes to `path`; false when the file cannot be written.
bool WriteSpriteFile(const std::string& path, const SpriteFile& sprite);

// The 5-6-5 value a colour 0x00RRGGBB is stored as in pixel format 0.
uint16_t PackRgb565(uint32_t rgb);
