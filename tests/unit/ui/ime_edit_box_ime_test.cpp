// The text box behind a real window of the platform on the memory host: IME results, their
// WM_IME_CHAR and WM_CHAR echoes from DefWindowProcA, compositions in progress and input
// language changes, pumped one message at a time as the frame loop does.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hosts/memory/memory_host.h"
#include "platform/platform.h"
#include "ui/ime_edit_box.h"

namespace {

using platform::HostEvent;

// Code page 949: 가 = B0 A1. Code page 936: 丂 = 81 40, whose trail byte is '@'.
constexpr char kGaUtf8[] = "\xEA\xB0\x80";
constexpr char kGa949[] = "\xB0\xA1";
constexpr char kKaoUtf8[] = "\xE4\xB8\x82";

class ImeTextBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    platform::SetHost(&host_);
    platform::SetAnsiCodePage(949);
    current_ = this;
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.lpszClassName = "TextBoxTest";
    RegisterClassExA(&windowClass);
    hwnd_ = CreateWindowExA(WS_EX_LEFT, "TextBoxTest", "TextBoxTest", WS_POPUP | WS_CAPTION, 0, 0,
                            640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd_, nullptr);
  }

  void TearDown() override {
    current_ = nullptr;
    platform::ResetPlatform();
  }

  // As the client's window procedure: the box first, then the platform's default handling
  // (which turns an IME result into WM_IME_CHAR and then WM_CHAR messages).
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    current_->box_.OnMessage(hwnd, message, wParam, lParam);
    if (message == WM_CHAR) current_->chars_.push_back(wParam);
    if (message == WM_KEYDOWN) return 0;
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  void Queue(HostEvent event) { host_.QueueEvent(host_.Frame() + 1, std::move(event)); }
  void QueueImeResult(const char* utf8) { Queue({.kind = HostEvent::Kind::ImeResult, .text = utf8}); }

  // Takes and dispatches one message, as one frame does; false when none was waiting.
  bool DispatchOne() {
    MSG msg = {};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    if (GetMessageA(&msg, nullptr, 0, 0) == 0) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
  }
  // Dispatches until the message `message` has been handled.
  void DispatchThrough(UINT message) {
    for (;;) {
      MSG msg = {};
      ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "no message " << message;
      ASSERT_NE(GetMessageA(&msg, nullptr, 0, 0), 0);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (msg.message == message) return;
    }
  }
  void DispatchAll() {
    while (DispatchOne()) {
    }
  }

  void Fill(size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) box_.OnMessage(hwnd_, WM_CHAR, 'x', 0);
    ASSERT_EQ(box_.length, static_cast<int32_t>(bytes));
  }
  std::string Text() const { return std::string(box_.text, static_cast<size_t>(box_.length)); }

  static inline ImeTextBoxTest* current_ = nullptr;
  platform::MemoryHost host_;
  HWND hwnd_ = nullptr;
  ImeEditBox box_;
  std::vector<WPARAM> chars_;  // every WM_CHAR the window saw
};

TEST_F(ImeTextBoxTest, DoubleByteResultIsAppendedAtOnceAndItsEchoesSwallowed) {
  box_.OnMessage(hwnd_, WM_CHAR, 'a', 0);
  QueueImeResult(kGaUtf8);

  DispatchThrough(WM_IME_COMPOSITION);
  EXPECT_EQ(Text(), std::string("a") + kGa949);
  EXPECT_EQ(box_.skipCount, 2);

  DispatchAll();
  // DefWindowProcA did send both bytes again, lead byte first; neither was typed twice.
  EXPECT_EQ(chars_, (std::vector<WPARAM>{0xB0, 0xA1}));
  EXPECT_EQ(Text(), std::string("a") + kGa949);
  EXPECT_EQ(box_.skipCount, 0);

  // Backspace removes the whole syllable, then the letter.
  box_.OnMessage(hwnd_, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(), "a");
}

TEST_F(ImeTextBoxTest, KeysArrivingWhileSkippingAreSwallowedInsteadOfTheEchoes) {
  QueueImeResult(kGaUtf8);
  DispatchThrough(WM_IME_COMPOSITION);
  ASSERT_EQ(box_.skipCount, 2);

  box_.OnMessage(hwnd_, WM_CHAR, 'x', 0);
  box_.OnMessage(hwnd_, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(Text(), kGa949);
  EXPECT_EQ(box_.skipCount, 0);

  // The echoes now count as typing: bytes above 126 are ignored.
  DispatchAll();
  EXPECT_EQ(Text(), kGa949);
  EXPECT_EQ(box_.skipCount, 0);
}

TEST_F(ImeTextBoxTest, ResultThatDoesNotFitIsDroppedWholeAndItsEchoesSwallowed) {
  platform::SetAnsiCodePage(936);
  Fill(1022);
  QueueImeResult(kKaoUtf8);
  DispatchThrough(WM_IME_COMPOSITION);
  EXPECT_EQ(box_.length, 1022);
  EXPECT_EQ(box_.skipCount, 2);

  // The echoes 0x81 and '@' still arrive, and neither is typed: no stray '@'.
  DispatchAll();
  EXPECT_EQ(chars_, (std::vector<WPARAM>{0x81, 0x40}));
  EXPECT_EQ(Text(), std::string(1022, 'x'));
  EXPECT_EQ(box_.skipCount, 0);
}

std::string RepeatText(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Code page 949: 갂 (U+AC02) = 81 41, whose trail byte is 'A'.
const std::string kGakUtf8 = "\xEA\xB0\x82";

struct CutCase {
  const char* name;
  size_t filled;          // letters 'x' in the box before the result
  std::string resultUtf8;
  std::string taken;      // what the box takes of it, in code page 949
};

// A result longer than the 256 bytes the box reads, or one that does not fit: whatever part is
// taken ends on a whole character, and no echo of the rest comes out as a typed letter.
TEST_F(ImeTextBoxTest, CutOrRefusedResultLeavesNoStrayCharacters) {
  const CutCase cases[] = {
      {"280 bytes: the first 256 taken", 0, RepeatText(kGaUtf8, 128) + RepeatText(kGakUtf8, 12),
       RepeatText(kGa949, 128)},
      {"odd start: cut before the lead byte at 256", 0, "a" + RepeatText(kGaUtf8, 140),
       "a" + RepeatText(kGa949, 127)},
      {"does not fit: refused whole", 1010, RepeatText(kGakUtf8, 10), ""},
      {"exactly fills the box", 1003, RepeatText(kGakUtf8, 10), RepeatText("\x81\x41", 10)},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    box_ = ImeEditBox();
    chars_.clear();
    if (c.filled > 0) Fill(c.filled);
    QueueImeResult(c.resultUtf8.c_str());
    DispatchAll();
    EXPECT_EQ(Text(), std::string(c.filled, 'x') + c.taken);
    EXPECT_EQ(box_.skipCount, 0);
    for (int32_t i = box_.length; i < ImeEditBox::kCapacity; ++i) ASSERT_EQ(box_.text[i], '\0') << i;
    // Every byte of the result did come back as WM_CHAR.
    EXPECT_EQ(chars_.size(), platform::Utf8ToAnsi(c.resultUtf8).size());
  }
}

TEST_F(ImeTextBoxTest, FullBoxDropsAnyResult) {
  Fill(1023);
  QueueImeResult(kGaUtf8);
  DispatchAll();
  EXPECT_EQ(Text(), std::string(1023, 'x'));
  EXPECT_EQ(box_.skipCount, 0);
  EXPECT_EQ(box_.text[ImeEditBox::kCapacity - 1], '\0');
}

TEST_F(ImeTextBoxTest, CompositionInProgressChangesNothing) {
  QueueImeResult(kGaUtf8);
  DispatchAll();
  ASSERT_EQ(Text(), kGa949);

  Queue({.kind = HostEvent::Kind::ImeComposition, .text = "\xED\x95\x9C"});  // 한, not finished
  DispatchThrough(WM_IME_COMPOSITION);
  DispatchAll();
  EXPECT_EQ(Text(), kGa949);
  EXPECT_EQ(box_.skipCount, 0);
  EXPECT_TRUE(chars_ == (std::vector<WPARAM>{0xB0, 0xA1})) << "a composition produced WM_CHAR";
  for (char byte : box_.imeState.resultString) ASSERT_EQ(byte, '\0');
}

TEST_F(ImeTextBoxTest, LanguageNameIsTheInputMethodsOrEnglish) {
  host_.SetImeName("IBus");
  // An input method active at start-up shows only after the first language change.
  EXPECT_STREQ(box_.imeState.languageName, "English");

  Queue({.kind = HostEvent::Kind::InputLangChange, .text = "IBus"});
  DispatchThrough(WM_INPUTLANGCHANGE);
  EXPECT_STREQ(box_.imeState.languageName, "IBus");

  Queue({.kind = HostEvent::Kind::InputLangChange, .text = ""});
  DispatchThrough(WM_INPUTLANGCHANGE);
  EXPECT_STREQ(box_.imeState.languageName, "English");
}

TEST_F(ImeTextBoxTest, OverlongInputMethodNameStaysTerminated) {
  const std::string longName(100, 'N');
  Queue({.kind = HostEvent::Kind::InputLangChange, .text = longName});
  DispatchThrough(WM_INPUTLANGCHANGE);
  EXPECT_EQ(std::string(box_.imeState.languageName), longName.substr(0, 63));
  for (char byte : box_.imeState.resultString) ASSERT_EQ(byte, '\0');
}

}  // namespace
