// Little-endian field writers shared by the content file encoders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

inline void PutU8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }

inline void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline void PutI16(std::vector<uint8_t>& out, int16_t value) { PutU16(out, static_cast<uint16_t>(value)); }
inline void PutI32(std::vector<uint8_t>& out, int32_t value) { PutU32(out, static_cast<uint32_t>(value)); }

// A 32-bit size, then the bytes.
inline void PutBlock(std::vector<uint8_t>& out, const std::vector<uint8_t>& block) {
  PutU32(out, static_cast<uint32_t>(block.size()));
  out.insert(out.end(), block.begin(), block.end());
}

// Field writers over bytes already there, for a record whose format names each field's
// offset: the record is appended whole, then its fields put where they lie.
inline void PutU16At(std::vector<uint8_t>& out, size_t at, uint16_t value) {
  out[at] = static_cast<uint8_t>(value);
  out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32At(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutI16At(std::vector<uint8_t>& out, size_t at, int16_t value) {
  PutU16At(out, at, static_cast<uint16_t>(value));
}
inline void PutI32At(std::vector<uint8_t>& out, size_t at, int32_t value) {
  PutU32At(out, at, static_cast<uint32_t>(value));
}

// A name field of `fieldBytes` at `at`: the name cut to leave room for a zero, then zeros, so
// it always ends in one.
inline void PutNameAt(std::vector<uint8_t>& out, size_t at, const std::string& name, size_t fieldBytes) {
  for (size_t i = 0; i < fieldBytes; ++i)
    out[at + i] = i + 1 < fieldBytes && i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
}

// The same field appended.
inline void PutName(std::vector<uint8_t>& out, const std::string& name, size_t fieldBytes) {
  const size_t at = out.size();
  out.resize(at + fieldBytes);
  PutNameAt(out, at, name, fieldBytes);
}

// Writes `bytes` as `path`, replacing it only once they are all on the disk (see
// fileio/atomic_file.h); false, with the system's reason in `error`, when that cannot be done.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace content
