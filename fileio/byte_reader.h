// Bounds-checked little-endian reading from a byte buffer: the one reader of every binary
// format the client and the tools read (the sprite file, the map file, Tiled's base64 layer
// data) and of the fuzz targets' inputs. Every read reports whether the bytes were there; a
// failed read leaves the position where it was and the output untouched. Nothing is read
// outside [data, data + size).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : bytes_(data, size) {}
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Position() const { return position_; }
  size_t Remaining() const { return bytes_.size() - position_; }
  // The next unread byte; only to be read through when Remaining() says the bytes are there.
  const uint8_t* Current() const { return bytes_.data() + position_; }

  bool ReadU8(uint8_t& out) { return ReadLittleEndian(out); }
  bool ReadU16(uint16_t& out) { return ReadLittleEndian(out); }
  bool ReadI16(int16_t& out) { return ReadLittleEndian(out); }
  bool ReadU32(uint32_t& out) { return ReadLittleEndian(out); }
  bool ReadI32(int32_t& out) { return ReadLittleEndian(out); }

  // Copies the next `count` bytes; false (nothing copied or used up) when fewer are left.
  bool ReadBytes(void* out, size_t count) {
    if (count > Remaining()) return false;
    if (count != 0) std::memcpy(out, Current(), count);
    position_ += count;
    return true;
  }
  // The next `count` bytes, used up and left where they are; null (nothing used up) when
  // fewer are left. A count of 0 on a buffer without data gives null as well: callers that
  // may ask for nothing check Remaining() instead.
  const uint8_t* Take(size_t count) {
    if (count > Remaining()) return nullptr;
    const uint8_t* start = Current();
    position_ += count;
    return start;
  }
  bool Skip(size_t count) {
    if (count > Remaining()) return false;
    position_ += count;
    return true;
  }

 private:
  template <typename T>
  bool ReadLittleEndian(T& out) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
    if (sizeof(T) > Remaining()) return false;
    const uint8_t* p = Current();
    uint32_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= uint32_t{p[i]} << (8 * i);
    out = static_cast<T>(value);
    position_ += sizeof(T);
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};
