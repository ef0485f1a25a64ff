/*
 * Checks the input method functions against the in-memory host: the keyboard layout, the name of
 * the active input method and the text it produced. A test sets the name directly or queues an
 * event, which takes effect when TakeOne takes its message. Text goes in as UTF-8 and comes out in
 * the ANSI code page, so the expected byte counts depend on SetAnsiCodePage.
 */
#include <cstring>

#include "tests/unit/platform/platform_fixture.h"

namespace {

using Kind = platform::HostEvent::Kind;

class ImmTest : public PlatformTest {};

TEST_F(ImmTest, LayoutLanguageFollowsTheCodePageAndMarksAnInputMethod) {
  const std::vector<std::pair<uint32_t, WORD>> cases{
      {949, 0x0412}, {936, 0x0804}, {950, 0x0404}, {932, 0x0411}, {1252, 0x0409}};
  for (const auto& [codePage, language] : cases) {
    platform::SetAnsiCodePage(codePage);
    // Clears the name that the previous round left set.
    host_.SetImeName("");
    HKL layout = GetKeyboardLayout(0);
    EXPECT_EQ(LOWORD(layout), language) << codePage;
    EXPECT_FALSE(ImmIsIME(layout));
    host_.SetImeName("IBus");
    layout = GetKeyboardLayout(0);
    EXPECT_EQ(LOWORD(layout), language) << codePage;
    // The top four bits of the high word, 0xE, mark a layout that belongs to an input method.
    EXPECT_EQ(HIWORD(layout) & 0xF000, 0xE000) << codePage;
    EXPECT_TRUE(ImmIsIME(layout));
  }
  // A plain layout is no input method, whatever the host runs.
  EXPECT_FALSE(ImmIsIME(0x04090409));
}

TEST_F(ImmTest, EscapeWritesTheNameOnlyWhileAnInputMethodIsActive) {
  HWND hwnd = MakeWindow();
  HIMC context = ImmGetContext(hwnd);
  ASSERT_NE(context, nullptr);
  char buffer[64];
  // The filler shows which bytes a call wrote and which it left alone.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ImmEscapeA(GetKeyboardLayout(0), context, IME_ESC_IME_NAME, buffer), 0);
  EXPECT_EQ(buffer[0], 'x');

  host_.SetImeName("IBus");
  EXPECT_EQ(ImmEscapeA(GetKeyboardLayout(0), context, IME_ESC_IME_NAME, buffer), 4);
  EXPECT_STREQ(buffer, "IBus");
  EXPECT_TRUE(ImmReleaseContext(hwnd, context));
}

TEST_F(ImmTest, LongNamesAreCutToTheSixtyFourByteBuffer) {
  HWND hwnd = MakeWindow();
  HIMC context = ImmGetContext(hwnd);
  char buffer[80];
  std::memset(buffer, 'x', sizeof buffer);
  host_.SetImeName(std::string(100, 'n'));
  // 63 characters and the terminator fill 64 bytes. The buffer is larger so that byte 64 can show
  // that nothing was written past them.
  EXPECT_EQ(ImmEscapeA(GetKeyboardLayout(0), context, IME_ESC_IME_NAME, buffer), 63);
  EXPECT_EQ(buffer[62], 'n');
  EXPECT_EQ(buffer[63], '\0');
  EXPECT_EQ(buffer[64], 'x');

  // In code page 949 a cut never splits a double-byte character: 31 Hangul = 62 bytes.
  platform::SetAnsiCodePage(949);
  std::string hangul;
  for (int i = 0; i < 40; ++i) hangul += "한";
  host_.SetImeName(hangul);
  std::memset(buffer, 'x', sizeof buffer);
  // A cut at 63 would split the 32nd character, so 31 * 2 = 62 bytes remain. Byte 61 is the second
  // half of a whole character.
  EXPECT_EQ(ImmEscapeA(GetKeyboardLayout(0), context, IME_ESC_IME_NAME, buffer), 62);
  EXPECT_EQ(buffer[62], '\0');
  EXPECT_EQ(static_cast<uint8_t>(buffer[61]), 0xD1);
}

TEST_F(ImmTest, ResultStringCopiesAtMostTheBufferAndReportsItsSize) {
  platform::SetAnsiCodePage(949);
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::ImeResult, "한국"));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  HIMC context = ImmGetContext(hwnd);
  // Without a buffer the call returns the size needed: two characters of 2 bytes.
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0), 4);
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer, 3), 3);
  // Unlike the name, this copy may split a character, and it adds no terminator: the filler
  // follows directly.
  EXPECT_EQ(std::string(buffer, 4), "\xC7\xD1\xB1x");
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer, sizeof buffer), 4);
  EXPECT_LT(ImmGetCompositionStringA(context, 0x1234, buffer, sizeof buffer), 0);
  EXPECT_LT(ImmGetCompositionStringA(nullptr, GCS_RESULTSTR, buffer, sizeof buffer), 0);
}

TEST_F(ImmTest, ResultReachesTheContextWhenItsMessageIsTaken) {
  platform::SetAnsiCodePage(949);
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::ImeResult, "가"));
  host_.QueueEvent(1, TextEvent(Kind::ImeResult, "한"));
  HIMC context = ImmGetContext(hwnd);
  char buffer[4] = {};
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  // Both results are queued, yet the context holds the first until the second message is taken.
  ASSERT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "\xB0\xA1");
  ASSERT_TRUE(TakeOne(&msg));
  ASSERT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "\xC7\xD1");
}

TEST_F(ImmTest, InputLanguageChangeSwitchesTheActiveInputMethod) {
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::InputLangChange, "Hangul"));
  // An empty name switches the input method off again.
  host_.QueueEvent(2, TextEvent(Kind::InputLangChange, ""));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  EXPECT_EQ(msg.message, WM_INPUTLANGCHANGE);
  EXPECT_TRUE(ImmIsIME(GetKeyboardLayout(0)));
  char name[64] = {};
  EXPECT_EQ(ImmEscapeA(GetKeyboardLayout(0), ImmGetContext(hwnd), IME_ESC_IME_NAME, name), 6);
  EXPECT_STREQ(name, "Hangul");
  ASSERT_TRUE(TakeOne(&msg));
  EXPECT_EQ(msg.message, WM_INPUTLANGCHANGE);
  EXPECT_FALSE(ImmIsIME(GetKeyboardLayout(0)));
}

}  // namespace
