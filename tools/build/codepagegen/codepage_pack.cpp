// codepage_pack OUT: packs the ANSI code pages the client knows (kCodePages) as
// glibc's iconv converts them into the tables of platform/codepage_table.h, for the builds
// whose C library cannot convert them itself. Fails (exit 1, one line) when iconv lacks a code
// page or converts one in a way the tables cannot hold.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage_table.h"
#include "platform/state.h"

namespace {

using platform::CodePageTable;

// Every ANSI code page the locale can pick (platform/codepage.cpp, CodePageFromLocale).
constexpr uint32_t kCodePages[] = {1252, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1257, 1258, 874};

// iconv's conversion of the whole of `in`: the output, or nothing when it stops anywhere.
std::optional<std::string> Convert(iconv_t cd, const std::string& in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[64];
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
  return std::string(buffer, sizeof buffer - dstLeft);
}

// The UTF-16 units `bytes` decode to, nothing when they are not valid.
std::optional<std::vector<uint16_t>> DecodeUnits(iconv_t toUtf16, const std::string& bytes) {
  const std::optional<std::string> out = Convert(toUtf16, bytes);
  if (!out) return std::nullopt;
  std::vector<uint16_t> units;
  for (size_t i = 0; i + 1 < out->size(); i += 2)
    units.push_back(static_cast<uint16_t>(static_cast<unsigned char>((*out)[i]) | static_cast<unsigned char>((*out)[i + 1]) << 8));
  return units;
}

// The one UTF-16 unit `bytes` decode to, kNoCharacter when they are none; nothing when they
// decode to something a table cannot hold.
std::optional<uint16_t> Decode(iconv_t toUtf16, const std::string& bytes) {
  const std::optional<std::string> out = Convert(toUtf16, bytes);
  if (!out) return CodePageTable::kNoCharacter;
  if (out->size() != 2) return std::nullopt;
  const auto c = static_cast<uint16_t>(static_cast<unsigned char>((*out)[0]) | static_cast<unsigned char>((*out)[1]) << 8);
  if (c == CodePageTable::kNoCharacter || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool Pack(uint32_t codePage, std::string& out) {
  const std::string name = "CP" + std::to_string(codePage);
  iconv_t toUtf16 = iconv_open("UTF-16LE", name.c_str());
  iconv_t fromUtf16 = iconv_open(name.c_str(), "UTF-16LE");
  if (toUtf16 == reinterpret_cast<iconv_t>(-1) || fromUtf16 == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "codepage_pack: iconv cannot convert %s\n", name.c_str());
    return false;
  }
  bool ok = true;
  const auto fail = [&](const char* what, unsigned value) {
    if (ok) std::fprintf(stderr, "codepage_pack: %s: %s 0x%X\n", name.c_str(), what, value);
    ok = false;
  };
  CodePageTable table;
  table.codePage = codePage;
  table.single.assign(256, CodePageTable::kNoCharacter);
  table.pair.assign(128 * 256, CodePageTable::kNoCharacter);
  for (unsigned b = 0; b < 256; ++b) {
    const bool lead = platform::IsLeadByte(codePage, static_cast<uint8_t>(b));
    const std::optional<uint16_t> c = Decode(toUtf16, std::string(1, static_cast<char>(b)));
    if (!c) fail("a byte decodes to more than one character", b);
    else if (lead && *c != CodePageTable::kNoCharacter) fail("a lead byte is a character alone", b);
    else table.single[b] = *c;
    if (!lead) continue;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const std::string bytes{static_cast<char>(b), static_cast<char>(trail)};
      const std::optional<uint16_t> p = Decode(toUtf16, bytes);
      if (!p) fail("a pair decodes to more than one character", b << 8 | trail);
      else table.pair[(b - 0x80) * 256 + trail] = *p;
    }
  }
  // Built the way the reader builds it, so that only the differences need listing.
  std::string packed(CodePageTable::kMagic, 4);
  PutU32(packed, codePage);
  for (uint16_t c : table.single) PutU16(packed, c);
  const bool singleByte = !platform::IsDoubleByteCodePage(codePage);
  if (!singleByte)
    for (uint16_t c : table.pair) PutU16(packed, c);
  PutU32(packed, 0);
  PutU32(packed, 0);
  const auto parsed = platform::ParseCodePageTables(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
  std::vector<std::pair<uint16_t, uint16_t>> exceptions;
  for (uint32_t c = 0; c < 0x10000 && parsed; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string unit{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    const std::optional<std::string> bytes = Convert(fromUtf16, unit);
    uint16_t encoded = CodePageTable::kNoBytes;
    if (bytes && bytes->size() == 1) encoded = static_cast<unsigned char>((*bytes)[0]);
    else if (bytes && bytes->size() == 2)
      encoded = static_cast<uint16_t>(static_cast<unsigned char>((*bytes)[0]) << 8 | static_cast<unsigned char>((*bytes)[1]));
    else if (bytes) fail("a character encodes to more than two bytes", c);
    if (encoded != (*parsed)[0].encode[c]) exceptions.emplace_back(static_cast<uint16_t>(c), encoded);
  }
  if (!parsed) fail("the packed table does not read back", 0);
  packed.resize(packed.size() - 8);
  PutU32(packed, static_cast<uint32_t>(exceptions.size()));
  for (const auto& [c, bytes] : exceptions) {
    PutU16(packed, c);
    PutU16(packed, bytes);
  }
  // Two bytes of a single-byte code page that decode to one character together (glibc's
  // code page 1258 composes a letter and the combining mark after it); any other way two
  // bytes decode than each alone is one the tables cannot hold.
  std::vector<std::pair<uint16_t, uint16_t>> compositions;
  for (unsigned first = 0; first < 256 && singleByte; ++first) {
    for (unsigned second = 0; second < 256; ++second) {
      const uint16_t a = table.single[first];
      const uint16_t b = table.single[second];
      if (a == CodePageTable::kNoCharacter || b == CodePageTable::kNoCharacter) continue;
      const auto units = DecodeUnits(toUtf16, std::string{static_cast<char>(first), static_cast<char>(second)});
      if (units && units->size() == 2 && (*units)[0] == a && (*units)[1] == b) continue;
      if (units && units->size() == 1 && (*units)[0] != CodePageTable::kNoCharacter &&
          ((*units)[0] < 0xD800 || (*units)[0] > 0xDFFF))
        compositions.emplace_back(static_cast<uint16_t>(first << 8 | second), (*units)[0]);
      else fail("two bytes decode to neither one character nor each alone", first << 8 | second);
    }
  }
  PutU32(packed, static_cast<uint32_t>(compositions.size()));
  for (const auto& [bytes, c] : compositions) {
    packed.push_back(static_cast<char>(bytes >> 8));
    packed.push_back(static_cast<char>(bytes & 0xFF));
    PutU16(packed, c);
  }
  iconv_close(toUtf16);
  iconv_close(fromUtf16);
  out += packed;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: codepage_pack OUT\n");
    return 2;
  }
  std::string out;
  for (uint32_t codePage : kCodePages)
    if (!Pack(codePage, out)) return 1;
  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
    std::fprintf(stderr, "codepage_pack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
