// Build-time tool: turns GNU Unifont's hex file (one "CODEPOINT:HEXBITS" line per glyph) into the
// compact table that font.cpp reads, so the client needs no font file at run time.
//
// Output layout (little-endian):
//   uint32 index[65536]: for each code point of plane 0, kMissing or (byte offset into the glyph
//                        data) | kWide for a 16-pixel-wide glyph | a combining mark's offset
//                        (font_format.h), from Unifont's list of them (COMBINING.txt:
//                        "CODEPOINT:OFFSET" lines) when one is given
//   glyph data:          16 rows of 1 byte (8 wide) or 2 bytes (16 wide, left byte first);
//                        the most significant bit is the leftmost pixel.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "font/font_format.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Marks the glyphs that Unifont's list names as combining with their offset; 0 offsets (marks
// that take their own width) stay as they are.
bool MarkCombining(const char* path, std::vector<uint8_t>& out) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "unifont_pack: cannot open " << path << "\n";
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    unsigned cp = 0;
    int offset = 0;
    if (std::sscanf(line.c_str(), "%x:%d", &cp, &offset) != 2 || offset > 0 || offset % 4 != 0 || offset < -28) {
      std::cerr << "unifont_pack: " << path << " line " << lineNo << " malformed\n";
      return false;
    }
    if (cp >= platform::font::kIndexEntries || offset == 0) continue;
    uint32_t entry = 0;
    for (int i = 0; i < 4; ++i) entry |= static_cast<uint32_t>(out[cp * 4 + i]) << (8 * i);
    if (entry == platform::font::kMissing) continue;
    entry |= static_cast<uint32_t>(-offset / 4) << platform::font::kCombiningShift;
    PutU32(out, cp * 4, entry);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: unifont_pack UNIFONT.hex OUT.bin [COMBINING.txt]\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "unifont_pack: cannot open " << argv[1] << "\n";
    return 1;
  }
  std::vector<uint8_t> out(platform::font::kIndexEntries * 4, 0);
  for (uint32_t i = 0; i < platform::font::kIndexEntries; ++i) PutU32(out, i * 4, platform::font::kMissing);
  const size_t glyphBase = out.size();

  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 6) {
      std::cerr << "unifont_pack: line " << lineNo << " malformed\n";
      return 1;
    }
    uint32_t cp = 0;
    for (size_t i = 0; i < colon; ++i) {
      const int d = HexDigit(line[i]);
      if (d < 0) {
        std::cerr << "unifont_pack: line " << lineNo << " bad code point\n";
        return 1;
      }
      cp = cp * 16 + static_cast<uint32_t>(d);
    }
    if (cp >= platform::font::kIndexEntries) continue;  // only plane 0 is indexed
    const std::string bits = line.substr(colon + 1);
    if (bits.size() != 32 && bits.size() != 64) {
      std::cerr << "unifont_pack: line " << lineNo << " has " << bits.size() << " hex digits\n";
      return 1;
    }
    const bool wide = bits.size() == 64;
    const size_t offset = out.size() - glyphBase;
    for (size_t i = 0; i < bits.size(); i += 2) {
      const int hi = HexDigit(bits[i]);
      const int lo = HexDigit(bits[i + 1]);
      if (hi < 0 || lo < 0) {
        std::cerr << "unifont_pack: line " << lineNo << " bad glyph bits\n";
        return 1;
      }
      out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    PutU32(out, cp * 4, static_cast<uint32_t>(offset) | (wide ? platform::font::kWide : 0));
  }

  if (argc == 4 && !MarkCombining(argv[3], out)) return 1;

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::cerr << "unifont_pack: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
