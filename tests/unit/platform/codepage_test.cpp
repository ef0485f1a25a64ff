#include "tests/unit/platform/platform_fixture.h"

namespace {

class CodePageTest : public PlatformTest {};

TEST(CodePageFromLocale, FollowsTheLanguageAndRegion) {
  const std::vector<std::pair<const char*, uint32_t>> cases{
      {"ko_KR.UTF-8", 949}, {"ko_KR.EUC-KR", 949}, {"zh_CN.UTF-8", 936}, {"zh_SG.GBK", 936},
      {"zh_TW.UTF-8", 950}, {"zh_HK.UTF-8", 950},  {"ja_JP.UTF-8", 932}, {"en_US.UTF-8", 1252},
      {"de_DE.UTF-8", 1252}, {"C", 1252},          {"POSIX", 1252},      {"", 1252},
  };
  for (const auto& [locale, expected] : cases) EXPECT_EQ(platform::CodePageFromLocale(locale), expected) << locale;
  EXPECT_EQ(platform::CodePageFromLocale(nullptr), 1252u);
}

struct ConversionCase {
  uint32_t codePage;
  const char* utf8;
  const char* ansi;
};

TEST_F(CodePageTest, ConvertsBothWays) {
  const std::vector<ConversionCase> cases{
      {949, "한", "\xC7\xD1"},  {949, "가a", "\xB0\xA1" "a"}, {936, "中", "\xD6\xD0"}, {950, "中", "\xA4\xA4"},
      {932, "日", "\x93\xFA"},  {1252, "é€", "\xE9\x80"},    {1252, "plain", "plain"},
      // Code page 932: kana, half-width katakana (one byte), and the characters where it
      // differs from plain Shift-JIS (the wave dash's full-width form, circled digits).
      {932, "にほんご", "\x82\xC9\x82\xD9\x82\xF1\x82\xB2"}, {932, "ｱa", "\xB1" "a"},
      {932, "～①", "\x81\x60\x87\x40"},
  };
  for (const ConversionCase& c : cases) {
    platform::SetAnsiCodePage(c.codePage);
    EXPECT_EQ(GetACP(), c.codePage);
    EXPECT_EQ(platform::Utf8ToAnsi(c.utf8), c.ansi) << c.codePage << " " << c.utf8;
    EXPECT_EQ(platform::AnsiToUtf8(c.ansi), c.utf8) << c.codePage << " " << c.utf8;
  }
}

TEST_F(CodePageTest, UnconvertibleCharactersBecomeQuestionMarks) {
  platform::SetAnsiCodePage(1252);
  EXPECT_EQ(platform::Utf8ToAnsi("a한b"), "a?b");
  EXPECT_EQ(platform::Utf8ToAnsi("x\xFFy"), "x?y") << "invalid UTF-8";
  platform::SetAnsiCodePage(949);
  EXPECT_EQ(platform::AnsiToUtf8("a\xC7"), "a?") << "a lead byte without its trail byte";
  EXPECT_EQ(platform::Utf8ToAnsi("é"), "?") << "not in code page 949";
}

}  // namespace
