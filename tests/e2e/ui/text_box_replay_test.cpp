// The text box in the whole client, through client-replay: IME results in double-byte code
// pages, Backspace, the HUD's length, language and text glyphs, and Escape still closing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "font/font.h"
#include "tests/support/replay_run.h"

namespace {

using testsupport::BareWorldFolder;
using testsupport::Image;
using testsupport::ReadPng;
using testsupport::RunReplay;

constexpr uint32_t kBlue = 0x0000FF;  // the HUD colour, as 0x00RRGGBB

// Whether the glyph of `codePoint` is drawn in blue with its top-left at (x, y): every set bit
// blue and no other pixel of the cell blue.
::testing::AssertionResult GlyphAt(const Image& image, int32_t x, int32_t y, uint32_t codePoint) {
  const platform::Glyph glyph = platform::GlyphFor(codePoint);
  const int bytesPerRow = glyph.width / 8;
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < glyph.width; ++col) {
      const bool set = (glyph.rows[row * bytesPerRow + col / 8] & (0x80 >> (col % 8))) != 0;
      const bool blue = image.At(x + col, y + row) == kBlue;
      if (set != blue) {
        return ::testing::AssertionFailure()
               << "U+" << std::hex << codePoint << std::dec << " at (" << x << ", " << y << "): pixel ("
               << x + col << ", " << y + row << ") is " << (blue ? "blue" : "not blue");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct CodePageCase {
  const char* codePage;
  const char* text;        // two double-byte characters, UTF-8
  uint32_t codePoints[2];
  const char* bytes;       // their encoding in the code page
};

const CodePageCase kCodePageCases[] = {
    {"949", "\xED\x95\x9C\xEA\xB5\xAD", {0xD55C, 0xAD6D}, "c7d1b1b9"},  // 한국
    {"936", "\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}, "d6d0cec4"},  // 中文
    {"950", "\xE4\xB8\xAD\xE6\x96\x87", {0x4E2D, 0x6587}, "a4a4a4e5"},  // 中文
};

TEST(TextBoxReplay, ImeResultThenBackspaceInDoubleByteCodePages) {
  for (const CodePageCase& c : kCodePageCases) {
    SCOPED_TRACE(std::string("code page ") + c.codePage);
    const auto folder = BareWorldFolder(std::string("ime_") + c.codePage);
    // The result is taken in frame 2; its WM_IME_CHAR and WM_CHAR echoes use frames 3 to 8.
    // The Backspace key-down of frame 11 types its WM_CHAR in frame 12.
    const std::string script = std::string("2 ime ") + c.text +
                               "\n"
                               "10 shot typed.png\n"
                               "10 state typed.json\n"
                               "11 key BACK down\n"
                               "12 key BACK up\n"
                               "14 shot back.png\n"
                               "14 state back.json\n"
                               "15 key ESCAPE down\n";
    const auto run = RunReplay(folder, script, {"--codepage", c.codePage});
    EXPECT_EQ(run.exitCode, 0) << "Escape closes the window with text in the box\n" << run.errorOutput;

    const auto typed = testsupport::ReadJson(folder / "typed.json");
    ASSERT_TRUE(typed.is_object()) << run.errorOutput;
    EXPECT_EQ(typed["textBox"]["length"], 4);
    EXPECT_EQ(typed["textBox"]["bytes"], c.bytes);
    EXPECT_EQ(typed["textBox"]["text"], c.text);
    EXPECT_EQ(typed["textBox"]["language"], "English");

    const auto back = testsupport::ReadJson(folder / "back.json");
    ASSERT_TRUE(back.is_object());
    EXPECT_EQ(back["textBox"]["length"], 2);
    EXPECT_EQ(back["textBox"]["bytes"], std::string(c.bytes, 4));
    ASSERT_TRUE(run.state.is_object());
    EXPECT_EQ(run.state["textBox"]["length"], 2);

    Image image;
    ASSERT_TRUE(ReadPng(folder / "typed.png", image));
    EXPECT_TRUE(GlyphAt(image, 50, 70, '4'));
    EXPECT_TRUE(GlyphAt(image, 50, 90, '4')) << "the length is shown a second time";
    EXPECT_TRUE(GlyphAt(image, 120, 460, c.codePoints[0]));
    EXPECT_TRUE(GlyphAt(image, 136, 460, c.codePoints[1]));

    ASSERT_TRUE(ReadPng(folder / "back.png", image));
    EXPECT_TRUE(GlyphAt(image, 50, 70, '2'));
    EXPECT_TRUE(GlyphAt(image, 50, 90, '2'));
    EXPECT_TRUE(GlyphAt(image, 120, 460, c.codePoints[0]));
    EXPECT_EQ(image.Count(kBlue, 136, 460, 640, 476), 0) << "the second character is gone";
  }
}

TEST(TextBoxReplay, TypingCompositionAndLanguageChange) {
  const auto folder = BareWorldFolder("typing");
  const std::string script =
      "1 type Hi 1\n"             // 4 characters: key down, WM_CHAR, key up each
      "20 compose \xED\x95\x9C\n"  // 한, still being composed: nothing is entered
      "22 langchange Fcitx\n"
      "24 state ime.json\n"
      "25 langchange\n"
      "27 key ESCAPE down\n";
  const auto run = RunReplay(folder, script, {"--codepage", "949"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;

  const auto ime = testsupport::ReadJson(folder / "ime.json");
  ASSERT_TRUE(ime.is_object()) << run.errorOutput;
  EXPECT_EQ(ime["textBox"]["text"], "Hi 1");
  EXPECT_EQ(ime["textBox"]["length"], 4);
  EXPECT_EQ(ime["textBox"]["bytes"], "48692031");
  EXPECT_EQ(ime["textBox"]["language"], "Fcitx");

  ASSERT_TRUE(run.state.is_object());
  EXPECT_EQ(run.state["textBox"]["language"], "English") << "no input method: English";
  EXPECT_EQ(run.state["textBox"]["text"], "Hi 1");
}

TEST(TextBoxReplay, EscapeClosesWhileResultEchoesArePending) {
  const auto folder = BareWorldFolder("escape");
  // Escape is pressed right after the result is taken, before DefWindowProcA's echoes arrive.
  const auto run = RunReplay(folder, "2 ime \xED\x95\x9C\xEA\xB5\xAD\n3 key ESCAPE down\n",
                             {"--codepage", "949"});
  EXPECT_EQ(run.exitCode, 0) << run.errorOutput;
  ASSERT_TRUE(run.state.is_object());
  EXPECT_EQ(run.state["textBox"]["bytes"], "c7d1b1b9");
}

}  // namespace
