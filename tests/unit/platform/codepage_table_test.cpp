// The browser build's code page tables against the Linux build's conversions (glibc iconv):
// every byte, every pair and every character of the Basic Multilingual Plane.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/codepage_table.h"
#include "tests/unit/platform/platform_fixture.h"

namespace {

std::vector<platform::CodePageTable> PackedTables() {
  std::ifstream in(CODEPAGE_TABLES, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return platform::ParseCodePageTables(bytes.data(), bytes.size()).value_or(std::vector<platform::CodePageTable>{});
}

std::string Utf8Of(uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  } else {
    out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
  }
  return out;
}

class CodePageTableTest : public PlatformTest {};

bool IsSingleByte(uint32_t codePage) {
  for (int b = 0x80; b < 0x100; ++b)
    if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(b))) return false;
  return true;
}

// Code page 1258's combining marks: grave, acute, tilde, hook above, dot below.
constexpr char kMarks1258[] = {'\xCC', '\xEC', '\xDE', '\xD2', '\xF2'};

TEST_F(CodePageTableTest, CodePage1258ComposesLettersAndMarksAsIconvDoes) {
  const std::vector<platform::CodePageTable> tables = PackedTables();
  const auto it = std::find_if(tables.begin(), tables.end(), [](const auto& t) { return t.codePage == 1258; });
  ASSERT_NE(it, tables.end());
  platform::SetAnsiCodePage(1258);
  EXPECT_FALSE(it->compositions.empty());
  // "Việt": ê and a dot below make one character, both ways.
  EXPECT_EQ(it->ToUtf8("Vi\xEA\xF2t"), "Việt");
  EXPECT_EQ(it->FromUtf8("Việt"), "Vi\xEA\xF2t");
  EXPECT_EQ(platform::AnsiToUtf8("Vi\xEA\xF2t"), "Việt");
}

TEST_F(CodePageTableTest, EveryCodePageIsPacked) {
  std::vector<uint32_t> codePages;
  for (const auto& table : PackedTables()) codePages.push_back(table.codePage);
  EXPECT_EQ(codePages, (std::vector<uint32_t>{1252, 932, 936, 949, 950, 1250, 1251, 1253, 1254, 1257, 1258, 874}));
}

TEST_F(CodePageTableTest, DecodesEveryByteAndPairAsIconvDoes) {
  for (const auto& table : PackedTables()) {
    platform::SetAnsiCodePage(table.codePage);
    std::string singles;
    for (int b = 0; b < 256; ++b) singles += {static_cast<char>(b), 'x'};
    EXPECT_EQ(table.ToUtf8(singles), platform::AnsiToUtf8(singles)) << table.codePage;
    if (IsSingleByte(table.codePage)) {
      // Every two bytes, each pair after a separator that combines with nothing: code page
      // 1258 decodes a letter and a combining mark after it as one character. Then a letter
      // with two marks, which glibc composes only once.
      std::string pairs;
      for (int first = 0; first < 256; ++first)
        for (int second = 0; second < 256; ++second) pairs += {'|', static_cast<char>(first), static_cast<char>(second)};
      EXPECT_EQ(table.ToUtf8(pairs), platform::AnsiToUtf8(pairs)) << table.codePage;
      std::string triples;
      for (const char mark1 : kMarks1258)
        for (const char mark2 : kMarks1258)
          for (int first = 0; first < 256; ++first) triples += {'|', static_cast<char>(first), mark1, mark2};
      EXPECT_EQ(table.ToUtf8(triples), platform::AnsiToUtf8(triples)) << table.codePage;
      continue;
    }
    for (int lead = 0x80; lead < 0x100; ++lead) {
      // The characters of one row of leads in one run; the pairs that are none each alone,
      // where iconv reports them exactly (in a run, glibc's two-step conversion may report
      // an invalid pair one character late, and the step over it then takes the next).
      std::string row;
      for (int trail = 0; trail < 256; ++trail) {
        const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
        if (table.ToUtf8(pair) != "?") row += pair;
        else EXPECT_EQ(platform::AnsiToUtf8(pair), "?") << table.codePage << std::hex << " 0x" << lead << " 0x" << trail;
      }
      EXPECT_EQ(table.ToUtf8(row), platform::AnsiToUtf8(row)) << table.codePage << " lead 0x" << std::hex << lead;
    }
    // A lead byte that ends the text.
    EXPECT_EQ(table.ToUtf8("a\x81"), platform::AnsiToUtf8("a\x81")) << table.codePage;
  }
}

TEST_F(CodePageTableTest, EncodesEveryCharacterAndInvalidTextAsIconvDoes) {
  const std::vector<std::string> invalid{
      "\xC0\x80",          // overlong
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xE0\x41z",         // cut short by an ASCII byte
      "\x80z\xFF",         // stray continuation and no-lead bytes
      "\xE4\xB8",          // truncated at the end
      Utf8Of(0x1F600),     // outside the plane these code pages hold
  };
  for (const auto& table : PackedTables()) {
    platform::SetAnsiCodePage(table.codePage);
    for (uint32_t block = 0; block < 0x10000; block += 0x100) {
      if (block >= 0xD800 && block < 0xE000) continue;
      std::string text;
      for (uint32_t c = block; c < block + 0x100; ++c) text += Utf8Of(c) + "|";
      EXPECT_EQ(table.FromUtf8(text), platform::Utf8ToAnsi(text)) << table.codePage << " block U+" << std::hex << block;
    }
    for (const std::string& text : invalid)
      EXPECT_EQ(table.FromUtf8(text), platform::Utf8ToAnsi(text)) << table.codePage << " " << text;
  }
}

TEST(CodePageTables, DamagedBlobsAreRefused) {
  std::ifstream in(CODEPAGE_TABLES, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 8u);
  const auto parse = [](const std::string& bytes) {
    return platform::ParseCodePageTables(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).has_value();
  };
  EXPECT_TRUE(parse(whole));
  EXPECT_TRUE(parse("")) << "no tables at all is a valid, empty blob";
  std::string badMagic = whole;
  badMagic[0] = 'X';
  // The first table is 1252's, single-byte: its singles, then a count of exceptions far
  // beyond the bytes there are; then the same for the count of compositions.
  ASSERT_EQ(whole.substr(4, 4), std::string("\xE4\x04\0\0", 4));
  std::string hugeCount = whole.substr(0, 8 + 512) + std::string("\xFF\xFF\xFF\x7F\0\0\0\0", 8);
  std::string hugeCompositions = whole.substr(0, 8 + 512) + std::string("\0\0\0\0\xFF\xFF\xFF\x7F", 8);
  // Compositions out of order (a lookup by binary search would miss them).
  std::string unsorted = whole.substr(0, 8 + 512) + std::string("\0\0\0\0\x02\0\0\0", 8) +
                         std::string("\x41\xEC\xC1\0\x41\xCC\xC0\0", 8);
  EXPECT_TRUE(parse(whole.substr(0, 8 + 512) + std::string(8, '\0'))) << "a table with no exceptions";
  for (const std::string& damaged : {whole.substr(0, whole.size() - 1), whole.substr(0, 100), badMagic, hugeCount, hugeCompositions, unsorted})
    EXPECT_FALSE(parse(damaged)) << damaged.size() << " bytes";
}

}  // namespace
