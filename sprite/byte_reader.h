/*
 * Walks a byte buffer from front to back, checking each read against the bytes that remain. A
 * failed read also leaves its output untouched. The buffer is not copied, so it must outlive the
 * reader.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Little-endian reads from a byte buffer. A read past the end fails and leaves the position.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Current() const { return data_ + pos_; }

  bool Skip(size_t count) {
    // Comparing with the remainder avoids pos_ + count, which could wrap for a huge count.
    if (count > Remaining()) return false;
    pos_ += count;
    return true;
  }
  bool Bytes(void* out, size_t count) {
    if (count > Remaining()) return false;
    std::memcpy(out, data_ + pos_, count);
    pos_ += count;
    return true;
  }
  bool U8(uint8_t& out) {
    if (Remaining() < 1) return false;
    out = data_[pos_++];
    return true;
  }
  bool U16(uint16_t& out) {
    if (Remaining() < 2) return false;
    // The bytes 0x34, 0x12 give 0x1234.
    out = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool I16(int16_t& out) {
    uint16_t v;
    if (!U16(v)) return false;
    out = static_cast<int16_t>(v);
    return true;
  }
  bool U32(uint32_t& out) {
    if (Remaining() < 4) return false;
    // Each byte is widened before its shift, since a top byte of 0x80 or more would reach the sign
    // bit of an int.
    out = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
          (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
          (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& out) {
    uint32_t v;
    if (!U32(v)) return false;
    out = static_cast<int32_t>(v);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};
