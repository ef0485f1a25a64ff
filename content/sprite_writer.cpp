#include "content/sprite_writer.h"

#include <cstdio>
#include <memory>

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& block) {
  PutU32(out, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
}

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
  PutU16(out, static_cast<uint16_t>(frame.anchorX));
  PutU16(out, static_cast<uint16_t>(frame.anchorY));
  PutU16(out, static_cast<uint16_t>(frame.offsetX));
  PutU16(out, static_cast<uint16_t>(frame.offsetY));
  PutU16(out, frame.reserved1);
  PutU16(out, frame.reserved2);
  PutU16(out, frame.width);
  PutU16(out, frame.height);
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
  return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

std::vector<uint8_t> EncodeSpriteFile(const SpriteFile& sprite) {
  std::vector<uint8_t> out = {'S', 'P', 'R', 'I', 'T', 'E'};
  PutU32(out, sprite.headerValue);
  PutU8(out, sprite.pixelFormat);
  PutU8(out, sprite.headerByte);
  PutU32(out, static_cast<uint32_t>(sprite.actions.size()));
  for (const SpriteFileAction& action : sprite.actions) {
    uint8_t name[33] = {};
    action.name.copy(reinterpret_cast<char*>(name), sizeof name - 1);
    out.insert(out.end(), name, name + sizeof name);
    PutU32(out, static_cast<uint32_t>(action.directionKey));
    PutU32(out, static_cast<uint32_t>(action.frames.size()));
    for (const SpriteFileFrame& frame : action.frames) PutFrame(out, frame, sprite.pixelFormat);
  }
  return out;
}

bool WriteSpriteFile(const std::string& path, const SpriteFile& sprite) {
  struct Closer {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  const std::vector<uint8_t> bytes = EncodeSpriteFile(sprite);
  FILE* raw = std::fopen(path.c_str(), "wb");
  if (raw == nullptr) return false;
  std::unique_ptr<FILE, Closer> file(raw);
  if (std::fwrite(bytes.data(), 1, bytes.size(), raw) != bytes.size()) return false;
  return std::fclose(file.release()) == 0;
}
