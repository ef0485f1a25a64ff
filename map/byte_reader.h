// Bounds-checked little-endian reading from a byte buffer. Every read reports whether the
// bytes were there; a failed read leaves the position where it was and the output untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Remaining() const { return bytes_.size() - position_; }
  size_t Position() const { return position_; }

  bool ReadU8(uint8_t& out) { return ReadLittleEndian(out); }
  bool ReadU16(uint16_t& out) { return ReadLittleEndian(out); }
  bool ReadI16(int16_t& out) { return ReadLittleEndian(out); }
  bool ReadU32(uint32_t& out) { return ReadLittleEndian(out); }
  bool ReadI32(int32_t& out) { return ReadLittleEndian(out); }

  // The next `count` bytes, used up; null (and nothing used up) when fewer are left.
  const uint8_t* Take(size_t count) {
    if (count > Remaining()) return nullptr;
    const uint8_t* start = bytes_.data() + position_;
    position_ += count;
    return start;
  }

  bool ReadBytes(void* out, size_t count) {
    if (count > Remaining()) return false;
    if (count != 0) std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return true;
  }

 private:
  template <typename T>
  bool ReadLittleEndian(T& out) {
    if (sizeof(T) > Remaining()) return false;
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
      value |= static_cast<uint64_t>(bytes_[position_ + i]) << (8 * i);
    out = static_cast<T>(value);
    position_ += sizeof(T);
    return true;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};
