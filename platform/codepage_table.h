// The ANSI code pages as tables of their own, for systems whose iconv lacks them (the browser
// build's C library knows neither the CP9xx names nor conversions into GBK, UHC or Big5).
// The tables are made from glibc's iconv at build time (tools/build/codepagegen), so the
// conversions are the Linux build's, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The packed form, little-endian, one table after another:
//   "CPTB" magic, u32 code page,
//   u16 single[256]       the character of each byte alone; kNoCharacter where the byte is
//                         not one (invalid, or the lead byte of a pair)
//   u16 pair[128 * 256]   double-byte code pages only (IsDoubleByteCodePage): the character of
//                         each (lead 0x80..0xFF, trail) pair; kNoCharacter where the pair is
//                         none. Only IsLeadByte leads are looked up.
//   u32 count, then count x (u16 character, u16 bytes): characters whose encoding is not the
//                         first byte sequence that decodes to them (bytes < 0x100: one byte;
//                         kNoBytes: the code page cannot hold it)
//   u32 count, then count x (u8 first, u8 second, u16 character): two bytes of a single-byte
//                         code page that decode together to one character (code page 1258's
//                         letter and combining mark, as glibc composes them), in byte order
// Every character is in the Basic Multilingual Plane, as in these code pages.
struct CodePageTable {
  static constexpr uint16_t kNoCharacter = 0xFFFF;
  static constexpr uint16_t kNoBytes = 0xFFFF;
  static constexpr char kMagic[4] = {'C', 'P', 'T', 'B'};

  uint32_t codePage = 0;
  std::vector<uint16_t> single;  // 256
  std::vector<uint16_t> pair;    // 128 * 256, empty for a single-byte code page
  // Built from the above: the bytes of each BMP character, kNoBytes where there are none.
  std::vector<uint16_t> encode;  // 65536
  struct Composition {
    uint16_t bytes;  // first << 8 | second
    uint16_t character;
  };
  std::vector<Composition> compositions;  // sorted by bytes

  // The one character `first` and `second` decode to together, or kNoCharacter.
  uint16_t Composed(uint8_t first, uint8_t second) const;

  // Each input sequence the target cannot hold (or that is not valid in the source) becomes
  // '?', with the same steps over invalid input as the iconv conversions.
  std::string ToUtf8(const std::string& ansi) const;
  std::string FromUtf8(const std::string& utf8) const;
};

// Whether the code page has lead bytes (932, 936, 949, 950), and so a pair table.
bool IsDoubleByteCodePage(uint32_t codePage);

// Reads every table of a packed blob; nothing when it is damaged.
std::optional<std::vector<CodePageTable>> ParseCodePageTables(const uint8_t* data, size_t size);

// The tables built into this program, or null when it has none (the iconv builds).
const CodePageTable* BuiltInCodePageTable(uint32_t codePage);

}  // namespace platform
