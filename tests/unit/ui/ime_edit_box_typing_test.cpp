// Typing and Backspace, fed as WM_CHAR messages straight into the box.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "platform/host.h"
#include "ui/ime_edit_box.h"

namespace {

constexpr WPARAM kBack = 8;

struct TypingCase {
  const char* name;
  uint32_t codePage;  // the active ANSI code page: its lead bytes decide what Backspace removes
  std::string start;  // bytes already in the box (as an IME result would have left them)
  int32_t startSkip;
  std::vector<WPARAM> chars;
  std::string expected;
  int32_t expectedSkip;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TypingCase& c, std::ostream* out) { *out << c.name; }

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Code page 949: 가 B0 A1, 한 C7 D1, 국 B1 B9. Code page 936: 丂 81 40 (trail byte '@').
// Code page 932: あ 82 A0, ｱ B1 and ｲ B2 (half-width, one byte each). Code page 950: 一 A4 40.
// Code page 1252: é E9, è E8, one byte each.
const TypingCase kTypingCases[] = {
    {"LettersThenBackspace", 949, "", 0, {'a', 'b', kBack}, "a", 0},
    {"BackspaceOnEmpty", 949, "", 0, {kBack}, "", 0},
    {"BackspacePastEmpty", 949, "", 0, {'a', kBack, kBack, 'b'}, "b", 0},
    {"PrintableRangeEdges", 949, "", 0, {31, 32, 126, 127}, " ~", 0},
    {"ControlCodesIgnored", 949, "", 0, {0, 9, 10, 13, 27}, "", 0},
    // Codes are compared whole: 0x141 must not become 'A' by truncation to a byte.
    {"CodesAbove126Ignored", 949, "", 0, {127, 128, 0xB0, 0xFF, 0x141, 0xAC00, ~WPARAM{0}}, "", 0},
    // A code page without lead bytes has one byte per character: what a dead key, Compose,
    // AltGr or a national layout types there (é è € ö ß) is a whole character. Codes beyond a
    // byte and DEL stay out.
    {"HighCodesAreCharactersIn1252", 1252, "", 0, {0xE9, 0xE8, 0x80, 0xF6, 0xDF, 0xFF, 127, 0x100, 0x141, ~WPARAM{0}},
     "\xE9\xE8\x80\xF6\xDF\xFF", 0},
    {"TypedHighCodeThenBackspaceIn1252", 1252, "caf", 0, {0xE9, 'x', kBack, kBack}, "caf", 0},
    {"FullBoxDropsHighCodeIn1252", 1252, Repeat('x', 1023), 0, {0xE9}, Repeat('x', 1023), 0},
    {"EchoesOfAResultSwallowedIn1252", 1252, "", 2, {0xE9, 0xE8, 0xEA}, "\xEA", 0},
    // In the double-byte code pages a WM_CHAR above 126 may be half a character: refused, so
    // that no lead or trail byte is left on its own (half-width kana in 932 included).
    {"HighCodesRefusedIn936", 936, "", 0, {0xD6, 0xD0, 0x81, 0x40}, "@", 0},
    {"HighCodesRefusedIn932", 932, "", 0, {0x82, 0xA0, 0xB1}, "", 0},
    {"HighCodesRefusedIn950", 950, "", 0, {0xA4, 0x40}, "@", 0},
    {"BackspaceAfterLetterAndDoubleByte", 949, "a\xB0\xA1", 0, {kBack}, "a", 0},
    {"BackspaceAfterDoubleByteAndLetter", 949, "\xB0\xA1" "a", 0, {kBack}, "\xB0\xA1", 0},
    {"BackspaceTwiceOverTwoSyllables", 949, "\xC7\xD1\xB1\xB9", 0, {kBack, kBack}, "", 0},
    // Walked from the start, the '@' is the second byte of 丂, not a letter of its own.
    {"PrintableTrailByteIsPartOfTheCharacter", 936, "a\x81\x40", 0, {kBack}, "a", 0},
    {"PrintableTrailByteIn950", 950, "a\xA4\x40", 0, {kBack}, "a", 0},
    {"LoneLeadByteRemovesOneByte", 949, "\xB0", 0, {kBack}, "", 0},
    // A trail byte in the lead range does not start a character: 한 then 가, one at a time.
    {"TrailByteInTheLeadRange", 949, "\xC7\xD1\xB0\xA1", 0, {kBack}, "\xC7\xD1", 0},
    // In a single-byte code page every byte is one character, letters above 0x7F included.
    {"SingleByteLetterAfterLetters", 1252, "ab\xE9", 0, {kBack}, "ab", 0},
    {"SingleByteLettersOneAtATime", 1252, "\xE9\xE8\xB0\xA1", 0, {kBack, kBack}, "\xE9\xE8", 0},
    // The same two bytes are one character in 949 and two half-width ones in 932.
    {"TwoBytesOneCharacterIn949", 949, "\xB1\xB2", 0, {kBack}, "", 0},
    {"HalfWidthKanaIn932", 932, "\xB1\xB2", 0, {kBack}, "\xB1", 0},
    {"DoubleByteIn932", 932, "\xB1\x82\xA0", 0, {kBack}, "\xB1", 0},
    {"TypingAfterDoubleByte", 949, "\xB0\xA1", 0, {'x', kBack, kBack}, "", 0},
    {"SkippingSwallowsPrintableAndBackspace", 949, "a", 2, {'x', kBack, 'y'}, "ay", 0},
    {"SkippingSwallowsControlAndHighCodes", 949, "", 3, {13, 0xB0, 0xA1, 'z'}, "z", 0},
    {"FullBoxDropsPrintable", 949, Repeat('x', 1023), 0, {'a'}, Repeat('x', 1023), 0},
    {"LastFreeByteTaken", 949, Repeat('x', 1021), 0, {'a', 'b', 'c'}, Repeat('x', 1021) + "ab", 0},
    {"FullBoxStillTakesBackspace", 949, Repeat('x', 1023), 0, {kBack, 'a'}, Repeat('x', 1022) + "a", 0},
};

class TypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(TypingTest, LeavesExpectedText) {
  const TypingCase& c = GetParam();
  platform::SetAnsiCodePage(c.codePage);
  ImeEditBox box;
  std::memcpy(box.text, c.start.data(), c.start.size());
  box.length = static_cast<int32_t>(c.start.size());
  box.skipCount = c.startSkip;

  for (WPARAM code : c.chars) box.OnMessage(nullptr, WM_CHAR, code, 0);

  EXPECT_EQ(std::string(box.text, static_cast<size_t>(box.length)), c.expected);
  EXPECT_EQ(box.length, static_cast<int32_t>(c.expected.size()));
  EXPECT_EQ(box.skipCount, c.expectedSkip);
  for (int32_t i = box.length; i < ImeEditBox::kCapacity; ++i) {
    ASSERT_EQ(box.text[i], '\0') << "byte " << i << " past the text is not zero";
  }
}

INSTANTIATE_TEST_SUITE_P(ImeEditBox, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
