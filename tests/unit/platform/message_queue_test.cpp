/*
 * Checks how posted messages and events queued on the memory host come out of the Win32-style
 * message calls. A typical test makes a window, posts messages or queues events for a numbered
 * host frame, then takes messages and compares their fields. Polling moves the host on, and an
 * event turns up once its frame is reached. Where a test dispatches, the fixture's window
 * procedure records the message and passes it to DefWindowProcA, so the shared list also shows
 * what that function makes out of input method text.
 */
#include "tests/unit/platform/platform_fixture.h"

namespace {

using Kind = platform::HostEvent::Kind;

class MessageQueueTest : public PlatformTest {};

TEST_F(MessageQueueTest, OneMessagePerLookAndTakeInPostingOrder) {
  HWND hwnd = MakeWindow();
  PostMessageA(hwnd, WM_NULL + 0x401, 1, 0);
  PostMessageA(hwnd, WM_NULL + 0x402, 2, 0);
  PostMessageA(hwnd, WM_NULL + 0x403, 3, 0);

  MSG msg{};
  std::vector<UINT> taken;
  // Four rounds for three messages: a surplus message would be taken and spoil the comparison
  // below, while a queue that never runs empty cannot hang the test.
  for (int frame = 1; frame <= 4; ++frame) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
    // Looking again shows the same message: PM_NOREMOVE leaves it there.
    MSG again{};
    ASSERT_TRUE(PeekMessageA(&again, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(again.message, msg.message);
    // The look has left the message waiting, so this take returns it without polling the host; a
    // poll here would push the frame count below past 8.
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    taken.push_back(msg.message);
  }
  EXPECT_EQ(taken, (std::vector<UINT>{0x401, 0x402, 0x403}));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  // Every PeekMessageA polled the host once: three rounds of two looks, then two empty looks.
  EXPECT_EQ(host_.Frame(), 8);
}

TEST_F(MessageQueueTest, PeekWithRemoveTakes) {
  HWND hwnd = MakeWindow();
  PostMessageA(hwnd, 0x401, 0, 0);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, 0x401u);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitComesAfterEarlierPostsAndEndsGetMessage) {
  HWND hwnd = MakeWindow();
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
  PostMessageA(hwnd, 0x401, 0, 0);
  PostQuitMessage(7);

  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_CLOSE);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, 0x401u);
  // GetMessageA returns 0 for WM_QUIT, which is what ends a message loop. It still fills in the
  // message, so the exit code 7 can be read from wParam.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(MessageQueueTest, HostQuitEventBecomesWmQuitWithItsCode) {
  MakeWindow();
  platform::HostEvent quit = Event(Kind::Quit);
  quit.code = 3;
  host_.QueueEvent(1, quit);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_TRUE(SeenMessages().empty());  // WM_QUIT never reaches a window procedure
}

TEST_F(MessageQueueTest, GetMessageOnEmptyQueueWaitsForTheHost) {
  MakeWindow();
  // Nothing is due before frame 5, so GetMessageA has to keep the host running until the key
  // arrives. The frame count afterwards shows that it stopped right there, with no poll beyond the
  // one that brought the event.
  host_.QueueEvent(5, Key(Kind::KeyDown, 'A'));
  MSG msg{};
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(host_.Frame(), 5);
}

TEST_F(MessageQueueTest, MouseMoveReplacesAWaitingMoveButNotAcrossAPress) {
  MakeWindow();
  // All six events are due at frame 1. The move to (1, 2) is still waiting when (3, 4) arrives and
  // is replaced; the press closes that run, so (5, 6) starts a new move, which (700, 480)
  // replaces. Six events leave four messages.
  host_.QueueEvent(1, Event(Kind::MouseMove, 1, 2));
  host_.QueueEvent(1, Event(Kind::MouseMove, 3, 4));
  host_.QueueEvent(1, Event(Kind::ButtonDown));
  host_.QueueEvent(1, Event(Kind::MouseMove, 5, 6));
  host_.QueueEvent(1, Event(Kind::MouseMove, 700, 480));
  host_.QueueEvent(1, Event(Kind::ButtonUp));

  std::vector<SeenMessage> taken;
  MSG msg{};
  while (TakeOne(&msg)) taken.push_back({msg.message, msg.wParam, msg.lParam});
  // The button events carry no point of their own, so the press is expected at the last move
  // before it and the release at (700, 480). MK_LBUTTON tells the state after the event: set with
  // the press and the move that follows, clear with the release.
  const std::vector<SeenMessage> expected{
      {WM_MOUSEMOVE, 0, MAKELPARAM(3, 4)},
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4)},
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(700, 480)},
      {WM_LBUTTONUP, 0, MAKELPARAM(700, 480)},
  };
  EXPECT_EQ(taken, expected);
}

TEST_F(MessageQueueTest, MousePositionIsTwoUnsigned16BitFields) {
  MakeWindow();
  host_.QueueEvent(1, Event(Kind::MouseMove, -1, 65535));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  EXPECT_EQ(msg.lParam & 0xFFFF, 0xFFFF);
  EXPECT_EQ((static_cast<uint64_t>(msg.lParam) >> 16) & 0xFFFF, 0xFFFFu);
}

TEST_F(MessageQueueTest, KeyStateChangesWhenTheKeyMessageIsTaken) {
  MakeWindow();
  host_.QueueEvent(1, Key(Kind::KeyDown, VK_LEFT));
  host_.QueueEvent(1, Key(Kind::KeyUp, VK_LEFT));
  MSG msg{};

  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_GE(GetKeyState(VK_LEFT), 0) << "seen by the host, not yet taken";
  GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_LT(GetKeyState(VK_LEFT), 0);
  // A key that is down sets the top bit of the 16-bit result, so the value is negative and the
  // mask 0x8000 finds the same bit after widening to int; callers may test either way.
  EXPECT_NE(GetKeyState(VK_LEFT) & 0x8000, 0);

  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_KEYUP);
  EXPECT_LT(GetKeyState(VK_LEFT), 0) << "the key-up is still waiting";
  GetMessageA(&msg, nullptr, 0, 0);
  EXPECT_EQ(GetKeyState(VK_LEFT), 0);
}

TEST_F(MessageQueueTest, LosingFocusReleasesEveryKey) {
  MakeWindow();
  host_.QueueEvent(1, Key(Kind::KeyDown, 'W'));
  host_.QueueEvent(1, Key(Kind::KeyDown, VK_SHIFT));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  ASSERT_TRUE(TakeOne(&msg));
  ASSERT_LT(GetKeyState('W'), 0);
  ASSERT_LT(GetKeyState(VK_SHIFT), 0);

  host_.QueueEvent(host_.Frame() + 1, Event(Kind::FocusLost));
  // The result does not matter here, the poll does. Unlike a key-up, the loss of focus clears the
  // key states without a message being taken first.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(GetKeyState('W'), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(MessageQueueTest, DispatchCallsTheWindowProcedure) {
  HWND hwnd = MakeWindow();
  PostMessageA(hwnd, 0x401, 5, 6);
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  DispatchMessageA(&msg);
  EXPECT_EQ(SeenMessages(), (std::vector<SeenMessage>{{0x401, 5, 6}}));
}

TEST_F(MessageQueueTest, PostingToAnUnknownWindowFails) {
  MakeWindow();
  // The address of a local is a non-null value that was never handed out as a window, so a mere
  // null check would let it pass.
  int notAWindow = 0;
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(&notAWindow), 0x401, 0, 0));
}

TEST_F(MessageQueueTest, HostCloseBecomesWmClose) {
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, Event(Kind::Close));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  EXPECT_EQ(msg.message, WM_CLOSE);
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(DefWindowProcA(hwnd, WM_CLOSE, 0, 0), 0);
}

// One key press and the character it should give. The host reports a typed character beside the
// key, with 0 for none; the first four cases still expect a character, which then has to come from
// vk.
struct TranslateCase {
  const char* name;
  uint32_t vk;
  uint32_t typed;
  int expectedChar;  // -1: no WM_CHAR
};

class TranslateTest : public PlatformTest, public ::testing::WithParamInterface<TranslateCase> {};

TEST_P(TranslateTest, KeyDownTypesItsCharacterAheadOfWaitingInput) {
  const TranslateCase& c = GetParam();
  MakeWindow();
  host_.QueueEvent(1, Key(Kind::KeyDown, c.vk, c.typed));
  host_.QueueEvent(1, Key(Kind::KeyUp, c.vk));
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  ASSERT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(TranslateMessage(&msg), c.expectedChar >= 0 ? TRUE : FALSE);

  // The key-up is due in the same frame as the key-down, so this take shows whether WM_CHAR went
  // in ahead of it. With no character expected, the key-up itself must come next.
  ASSERT_TRUE(TakeOne(&msg));
  if (c.expectedChar >= 0) {
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(c.expectedChar));
    ASSERT_TRUE(TakeOne(&msg));
  }
  EXPECT_EQ(msg.message, WM_KEYUP);
}

// A typed 0x7F or 0x03 gives no character, while 0xE9 does: code page 1252, set by the fixture,
// has it at the same value. The lambda turns the name field into the test's name, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateTest,
    ::testing::Values(TranslateCase{"Backspace", VK_BACK, 0, 8}, TranslateCase{"Tab", VK_TAB, 0, 9},
                      TranslateCase{"Enter", VK_RETURN, 0, 13}, TranslateCase{"Escape", VK_ESCAPE, 0, 27},
                      TranslateCase{"LetterTyped", 'A', 'a', 'a'}, TranslateCase{"ShiftedDigit", '1', '!', '!'},
                      TranslateCase{"Space", VK_SPACE, ' ', ' '}, TranslateCase{"ArrowTypesNothing", VK_LEFT, 0, -1},
                      TranslateCase{"ShiftTypesNothing", VK_SHIFT, 0, -1},
                      TranslateCase{"DeleteCharacterIsNotPrintable", 0x2E, 0x7F, -1},
                      TranslateCase{"ControlCharacterIsNotPrintable", 'C', 0x03, -1},
                      TranslateCase{"Latin1InCodePage1252", 0xDE, 0xE9, 0xE9}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });

// What a resting host asks before it waits: messages made from a taken one count as waiting,
// input the host has not handed over yet is the host's own to know about.
TEST_F(MessageQueueTest, MessagesWaitingUntilTheLastOneIsTaken) {
  MakeWindow();
  EXPECT_FALSE(platform::MessagesWaiting());
  host_.QueueEvent(1, Key(Kind::KeyDown, 'A', 'a'));
  EXPECT_FALSE(platform::MessagesWaiting());
  MSG msg{};
  ASSERT_TRUE(TakeOne(&msg));
  EXPECT_FALSE(platform::MessagesWaiting());
  // Translating puts a WM_CHAR into the program's own queue, so the answer turns to true without
  // the host being asked.
  ASSERT_TRUE(TranslateMessage(&msg));
  EXPECT_TRUE(platform::MessagesWaiting());
  ASSERT_TRUE(TakeOne(&msg));
  EXPECT_EQ(msg.message, WM_CHAR);
  EXPECT_FALSE(platform::MessagesWaiting());
  PostQuitMessage(0);
  EXPECT_TRUE(platform::MessagesWaiting());
}

TEST_F(MessageQueueTest, TranslateIgnoresEverythingButKeyDown) {
  HWND hwnd = MakeWindow();
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = WM_KEYUP;
  msg.wParam = VK_RETURN;
  EXPECT_FALSE(TranslateMessage(&msg));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// A Korean input method commits one syllable: the result string is two bytes of code page 949,
// DefWindowProcA turns it into one WM_IME_CHAR, and that into two WM_CHAR, lead byte first.
TEST_F(MessageQueueTest, DefWindowProcTurnsADoubleByteResultIntoImeCharThenTwoChars) {
  platform::SetAnsiCodePage(949);
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::ImeResult, "한"));
  MSG msg{};
  // DefWindowProcA makes further messages while one is being dispatched, so the loop takes and
  // dispatches until nothing is left.
  while (TakeOne(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  const std::vector<SeenMessage> expected{
      {WM_IME_COMPOSITION, 0, GCS_RESULTSTR},
      {WM_IME_CHAR, 0xC7D1, 1},
      {WM_CHAR, 0xC7, 1},
      {WM_CHAR, 0xD1, 1},
  };
  EXPECT_EQ(SeenMessages(), expected);

  char buffer[8] = {};
  HIMC context = ImmGetContext(hwnd);
  // The result can still be read after its message has been handled. The return value counts
  // bytes, 2 for this one syllable, so the string is built with that length and not up to a
  // terminator.
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "\xC7\xD1");
  ImmReleaseContext(hwnd, context);
}

// In code page 932 the half-width katakana (0xA1..0xDF) stand alone between the two lead-byte
// ranges: a Japanese result splits into characters of one and of two bytes.
TEST_F(MessageQueueTest, CodePage932ResultSplitsIntoSingleAndDoubleByteCharacters) {
  platform::SetAnsiCodePage(932);
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::ImeResult, "ｱ日a～"));
  MSG msg{};
  while (TakeOne(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  std::vector<WPARAM> imeChars;
  for (const SeenMessage& m : SeenMessages())
    if (m.message == WM_IME_CHAR) imeChars.push_back(m.wParam);
  // Four characters in 1 + 2 + 1 + 2 = 6 bytes. Taking 0xB1 for a lead byte would pair it with
  // 0x93 and shift what follows.
  EXPECT_EQ(imeChars, (std::vector<WPARAM>{0xB1, 0x93FA, 'a', 0x8160}));

  char buffer[16] = {};
  HIMC context = ImmGetContext(hwnd);
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, buffer, sizeof buffer), 6);
  // The literal is split because a hex escape swallows the hex digits after it: \xFA followed
  // directly by an a would read as one escape.
  EXPECT_EQ(std::string(buffer, 6), "\xB1\x93\xFA" "a\x81\x60");
  ImmReleaseContext(hwnd, context);
}

TEST_F(MessageQueueTest, ImeResultCharactersComeBeforeLaterInput) {
  platform::SetAnsiCodePage(949);
  MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::ImeResult, "a한"));
  // Due in the same frame as the text, so the key can already be waiting while the text is still
  // being broken into characters.
  host_.QueueEvent(1, Key(Kind::KeyDown, 'X', 'x'));
  MSG msg{};
  while (TakeOne(&msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  std::vector<WPARAM> chars;
  for (const SeenMessage& m : SeenMessages())
    if (m.message == WM_CHAR) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xC7, 0xD1, 'x'}));
}

TEST_F(MessageQueueTest, CompositionInProgressPostsNoCharacters) {
  platform::SetAnsiCodePage(949);
  HWND hwnd = MakeWindow();
  host_.QueueEvent(1, TextEvent(Kind::ImeComposition, "하"));
  MSG msg{};
  while (TakeOne(&msg)) DispatchMessageA(&msg);
  EXPECT_EQ(SeenMessages(), (std::vector<SeenMessage>{{WM_IME_COMPOSITION, 0, GCS_COMPSTR}}));
  HIMC context = ImmGetContext(hwnd);
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_COMPSTR, nullptr, 0), 2);
  EXPECT_EQ(ImmGetCompositionStringA(context, GCS_RESULTSTR, nullptr, 0), 0);
}

TEST_F(MessageQueueTest, TypedCharacterWithoutKeyBecomesAnsiChars) {
  platform::SetAnsiCodePage(949);
  MakeWindow();
  // The event holds a code point and no key, and the loop neither translates nor dispatches: this
  // one character has to reach the queue as two messages, lead byte first.
  platform::HostEvent ch = Event(Kind::Char);
  ch.typed = 0xD55C;  // 한
  host_.QueueEvent(1, ch);
  MSG msg{};
  std::vector<WPARAM> chars;
  while (TakeOne(&msg)) chars.push_back(msg.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{0xC7, 0xD1}));
}

}  // namespace
