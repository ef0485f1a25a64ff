// Conversions through the built-in code page tables (codepage_table.h).
#include "platform/codepage_table.h"

#include <algorithm>
#include <cstring>

#include "platform/state.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// Assembled byte by byte, low byte first, so the result depends neither on the host's byte order
// nor on the alignment of `p`. Neither reader checks a length; the caller must have done so.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

// Starting at 0x80 is enough, as IsLeadByte accepts no byte below 0x81. The answer decides whether
// ParseCodePageTables expects a pair table in the data.
bool IsDoubleByteCodePage(uint32_t codePage) {
  for (int b = 0x80; b < 0x100; ++b)
    if (IsLeadByte(codePage, static_cast<uint8_t>(b))) return true;
  return false;
}

// The key puts the first byte high, as ParseCodePageTables stores it, and the binary search relies
// on the ascending order enforced there.
uint16_t CodePageTable::Composed(uint8_t first, uint8_t second) const {
  const uint16_t bytes = static_cast<uint16_t>(first << 8 | second);
  const auto it = std::lower_bound(compositions.begin(), compositions.end(), bytes,
                                   [](const Composition& c, uint16_t b) { return c.bytes < b; });
  return it != compositions.end() && it->bytes == bytes ? it->character : kNoCharacter;
}

std::string CodePageTable::ToUtf8(const std::string& ansi) const {
  std::string out;
  out.reserve(ansi.size());
  const auto* p = reinterpret_cast<const unsigned char*>(ansi.data());
  const size_t size = ansi.size();
  for (size_t i = 0; i < size;) {
    const unsigned char b = p[i];
    if (IsLeadByte(codePage, b)) {
      if (i + 1 >= size) {  // a lead byte without its trail byte
        out.push_back('?');
        ++i;
        continue;
      }
      // The pair table has 256 entries for each lead byte from 0x80 up: 0x81 0x40 is entry 1 * 256
      // + 0x40 = 320.
      const uint16_t c = pair[static_cast<size_t>(b - 0x80) * 256 + p[i + 1]];
      if (c == kNoCharacter) out.push_back('?');
      else AppendUtf8(out, c);
      // Both bytes are consumed even when the pair has no character, so an unknown pair gives one
      // '?', not two.
      i += 2;
      continue;
    }
    // A letter and the combining mark after it are one character, as glibc decodes them.
    if (!compositions.empty() && i + 1 < size) {
      if (const uint16_t composed = Composed(b, p[i + 1]); composed != kNoCharacter) {
        AppendUtf8(out, composed);
        i += 2;
        continue;
      }
    }
    const uint16_t c = single[b];
    if (c == kNoCharacter) out.push_back('?');
    else AppendUtf8(out, c);
    ++i;
  }
  return out;
}

std::string CodePageTable::FromUtf8(const std::string& utf8) const {
  std::string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  for (size_t i = 0; i < size;) {
    size_t length = 1;
    const std::optional<uint32_t> c = DecodeUtf8(p + i, size - i, length);
    // Moves on by at least one byte even if the decoder reports a length of 0, or the loop would
    // not end.
    i += std::max<size_t>(1, length);
    // `encode` has 0x10000 entries, so a character beyond U+FFFF must be turned away before the
    // lookup.
    const uint16_t bytes = c && *c < 0x10000 ? encode[*c] : kNoBytes;
    if (bytes == kNoBytes) {
      out.push_back('?');
    } else if (bytes >= 0x100) {
      out.push_back(static_cast<char>(bytes >> 8));
      out.push_back(static_cast<char>(bytes & 0xFF));
    } else {
      out.push_back(static_cast<char>(bytes));
    }
  }
  return out;
}

std::optional<std::vector<CodePageTable>> ParseCodePageTables(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 8;
  constexpr size_t kSingles = 256 * 2;
  constexpr size_t kPairs = 128 * 256 * 2;
  constexpr size_t kCounts = 4 + 4;
  std::vector<CodePageTable> tables;
  size_t at = 0;
  while (at < size) {
    // Covers the fixed part of a single-byte table, both counts included, so the reads up to the
    // first count stay inside the data.
    if (size - at < kHeader + kSingles + kCounts || std::memcmp(data + at, CodePageTable::kMagic, 4) != 0)
      return std::nullopt;
    CodePageTable table;
    table.codePage = ReadU32(data + at + 4);
    const bool doubleByte = IsDoubleByteCodePage(table.codePage);
    if (doubleByte && size - at < kHeader + kSingles + kPairs + kCounts) return std::nullopt;
    at += 8;
    table.single.resize(256);
    for (size_t i = 0; i < 256; ++i, at += 2) table.single[i] = ReadU16(data + at);
    if (doubleByte) {
      table.pair.resize(128 * 256);
      for (size_t i = 0; i < table.pair.size(); ++i, at += 2) table.pair[i] = ReadU16(data + at);
    }
    const uint32_t count = ReadU32(data + at);
    at += 4;
    // Dividing the bytes left, rather than multiplying the count by 4, keeps a huge count from
    // overflowing.
    if (count > (size - at) / 4) return std::nullopt;
    // The first sequence that decodes to a character is its encoding, unless listed below.
    table.encode.assign(0x10000, CodePageTable::kNoBytes);
    for (size_t b = 0; b < 256; ++b) {
      const uint16_t c = table.single[b];
      if (c != CodePageTable::kNoCharacter && !IsLeadByte(table.codePage, static_cast<uint8_t>(b)) &&
          table.encode[c] == CodePageTable::kNoBytes)
        table.encode[c] = static_cast<uint16_t>(b);
    }
    // Runs after the single bytes and fills only free entries, so a character with both forms
    // keeps its one-byte encoding, and among pairs the lowest wins.
    for (size_t lead = 0x80; lead < 0x100; ++lead) {
      if (!IsLeadByte(table.codePage, static_cast<uint8_t>(lead))) continue;
      for (size_t trail = 0; trail < 256; ++trail) {
        const uint16_t c = table.pair[(lead - 0x80) * 256 + trail];
        if (c != CodePageTable::kNoCharacter && table.encode[c] == CodePageTable::kNoBytes)
          table.encode[c] = static_cast<uint16_t>(lead << 8 | trail);
      }
    }
    // Each entry is a character, then its bytes as a number, and overwrites what the loops above
    // chose.
    for (uint32_t i = 0; i < count; ++i, at += 4) table.encode[ReadU16(data + at)] = ReadU16(data + at + 2);
    // The check at the top allowed for this count but not for the entries just read, so the room
    // is tested again.
    if (size - at < 4) return std::nullopt;
    const uint32_t composed = ReadU32(data + at);
    at += 4;
    if (composed > (size - at) / 4) return std::nullopt;
    for (uint32_t i = 0; i < composed; ++i, at += 4) {
      // High byte first, unlike ReadU16: 0x41 0xCC becomes 0x41CC, the key Composed builds from
      // the same two bytes.
      const auto bytes = static_cast<uint16_t>(data[at] << 8 | data[at + 1]);
      // In byte order, each pair once: a lookup by binary search needs it.
      if (!table.compositions.empty() && table.compositions.back().bytes >= bytes) return std::nullopt;
      table.compositions.push_back({bytes, ReadU16(data + at + 2)});
    }
    tables.push_back(std::move(table));
  }
  // Empty input gets here with no tables, which is a success and not nullopt.
  return tables;
}

}  // namespace platform
