#include "tests/unit/platform/platform_fixture.h"

namespace {

class CodePageTest : public PlatformTest {};

// The rule: the language (and for Chinese the region or script, for Serbian, Azerbaijani and
// Uzbek the script) of the locale's name, as glibc and browsers spell it; the codeset says
// nothing, and right-to-left languages stay on 1252.
TEST(CodePageFromLocale, FollowsTheLanguageAndRegion) {
  const std::vector<std::pair<const char*, uint32_t>> cases{
      {"ko_KR.UTF-8", 949}, {"ko_KR.EUC-KR", 949}, {"zh_CN.UTF-8", 936}, {"zh_SG.GBK", 936},
      {"zh_TW.UTF-8", 950}, {"zh_HK.UTF-8", 950},  {"ja_JP.UTF-8", 932}, {"en_US.UTF-8", 1252},
      {"de_DE.UTF-8", 1252}, {"C", 1252},          {"POSIX", 1252},      {"", 1252},
      {"C.UTF-8", 1252},    {"de_DE@euro", 1252},  {"zh-TW", 950},       {"zh-Hant", 950}, {"zh-Hans-CN", 936},
      // Cyrillic
      {"ru_RU.UTF-8", 1251}, {"ru_RU.CP1251", 1251}, {"ru_RU.KOI8-R", 1251}, {"uk_UA.UTF-8", 1251},
      {"be_BY.UTF-8", 1251}, {"bg_BG.UTF-8", 1251},  {"mk_MK.UTF-8", 1251},  {"sr_RS.UTF-8", 1251},
      {"kk_KZ.UTF-8", 1251}, {"ru-RU", 1251},        {"ru", 1251},           {"uz_UZ.UTF-8@cyrillic", 1251},
      // Central European
      {"pl_PL.UTF-8", 1250}, {"cs_CZ.UTF-8", 1250}, {"sk_SK.UTF-8", 1250}, {"hu_HU.UTF-8", 1250},
      {"sl_SI.UTF-8", 1250}, {"hr_HR.UTF-8", 1250}, {"ro_RO.UTF-8", 1250}, {"sq_AL.UTF-8", 1250},
      {"bs_BA.UTF-8", 1250}, {"sr_RS.UTF-8@latin", 1250}, {"sr-Latn-RS", 1250}, {"PL_pl", 1250},
      // Greek, Turkish, Baltic, Vietnamese, Thai
      {"el_GR.UTF-8", 1253}, {"el_CY", 1253}, {"tr_TR.UTF-8", 1254}, {"az_AZ.UTF-8", 1254},
      {"uz_UZ.UTF-8", 1254}, {"lt_LT.UTF-8", 1257}, {"lv_LV.UTF-8", 1257}, {"et_EE.UTF-8", 1257},
      {"vi_VN.UTF-8", 1258}, {"vi-VN", 1258}, {"th_TH.UTF-8", 874}, {"th_TH.TIS-620", 874},
      // Right to left: not supported, the Western code page.
      {"he_IL.UTF-8", 1252}, {"ar_EG.UTF-8", 1252}, {"fa_IR.UTF-8", 1252},
      // Languages that merely begin like another's code.
      {"tt_RU", 1251}, {"th", 874}, {"trv_TW", 1252}, {"ber_MA", 1252}, {"kok_IN", 1252},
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
      // The single-byte code pages of the locales above.
      {1251, "Привет 12", "\xCF\xF0\xE8\xE2\xE5\xF2 12"}, {1250, "zażółć", "za\xBF\xF3\xB3\xE6"},
      {1250, "Řádek", "\xD8\xE1" "dek"}, {1253, "Ελληνικά", "\xC5\xEB\xEB\xE7\xED\xE9\xEA\xDC"},
      {1254, "ğüşİç", "\xF0\xFC\xFE\xDD\xE7"}, {1257, "ąčęėįšųūž", "\xE0\xE8\xE6\xEB\xE1\xF0\xF8\xFB\xFE"},
      {874, "ภาษา", "\xC0\xD2\xC9\xD2"},
      // Code page 1258 holds some letters only as a base letter and a combining mark.
      {1258, "Việt Nam", "Vi\xEA\xF2t Nam"}, {1258, "tiếng", "ti\xEA\xECng"}, {1258, "ơ", "\xF5"},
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
  platform::SetAnsiCodePage(1251);
  EXPECT_EQ(platform::Utf8ToAnsi("Жé"), "\xC6?") << "not in code page 1251";
  platform::SetAnsiCodePage(1258);
  // A letter held back for a combining mark that may follow still comes out before '?'.
  EXPECT_EQ(platform::AnsiToUtf8("a\x81" "b"), "a?b");
  EXPECT_EQ(platform::AnsiToUtf8("\xEA"), "ê") << "a letter at the end";
}

}  // namespace
