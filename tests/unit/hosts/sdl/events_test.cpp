/*
 * Feeds hand-built SDL events to a translator and checks the host events that come out, their
 * order and their number. The helpers each fill one zeroed event; the fixture passes a list of
 * them as one poll and keeps its translator, with whatever state it holds, for the whole test.
 * Much depends on what shares a poll: text can be put on a key press only while that press is
 * still in the output being built. Tests that need other coordinates or a clean state for each
 * case build their own translator. The remaining tests call the text helpers for pasting,
 * splitting and classifying directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_events.h"
#include "platform/host.h"
#include "platform/win32.h"

namespace platform::sdl {
namespace {

using Kind = HostEvent::Kind;

// The pressed state follows from the type, so the two cannot disagree. The modifiers are those
// held during this key, and none unless given.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // At most one byte less than the array is copied, and the struct was zeroed, so the text stays
  // terminated. Longer text is cut without notice, so callers must split it themselves.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  return e;
}

SDL_Event Editing(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::strncpy(e.edit.text, utf8, sizeof(e.edit.text) - 1);
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event Motion(int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int32_t x, int32_t y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Window units are halved, as on a display where the image is shown twice as large.
class EventsTest : public testing::Test {
 protected:
  // One call stands for one poll. The output starts empty each time but the translator does not,
  // so a second call in a test continues from the first.
  std::vector<HostEvent> Run(const std::vector<SDL_Event>& events) {
    std::vector<HostEvent> out;
    translator.Translate(events, out);
    return out;
  }
  std::string imeName = "IBus";
  // The name is looked up through the fixture at the time of the call, so a test can change
  // imeName between two polls and see the new value.
  EventTranslator translator{[](int32_t x, int32_t y) { return POINT{x / 2, y / 2}; },
                             [this] { return imeName; }};
};

// Three SDL events become two host events: the text is folded into the press before it. The key
// code is the capital letter whatever is typed, so vk is 'A' while typed is 'a'.
TEST_F(EventsTest, KeyTypingALetterCarriesItsCharacter) {
  const auto out = Run({KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), Text("a"),
                        KeyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A)});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, Kind::KeyDown);
  EXPECT_EQ(out[0].vk, uint32_t{'A'});
  EXPECT_EQ(out[0].typed, uint32_t{'a'});
  EXPECT_EQ(out[1].kind, Kind::KeyUp);
  EXPECT_EQ(out[1].vk, uint32_t{'A'});
}

TEST_F(EventsTest, ShiftedAndSpaceCharactersComeFromTheText) {
  const auto out = Run({KeyEvent(SDL_KEYDOWN, SDLK_1, SDL_SCANCODE_1), Text("!"),
                        KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE), Text(" ")});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].vk, uint32_t{'1'});
  EXPECT_EQ(out[0].typed, uint32_t{'!'});
  EXPECT_EQ(out[1].vk, uint32_t{VK_SPACE});
  EXPECT_EQ(out[1].typed, uint32_t{' '});
}

// No text event is sent here, so the character has to come from the key itself. Left stands for
// the keys that have none and must report 0.
TEST_F(EventsTest, ControlKeysTypeTheirOwnCharacter) {
  struct Case { SDL_Keycode sym; SDL_Scancode code; uint32_t vk; uint32_t typed; };
  for (const Case& c : {Case{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK, 8},
                        Case{SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB, 9},
                        Case{SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN, 13},
                        Case{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE, 27},
                        Case{SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT, 0}}) {
    const auto out = Run({KeyEvent(SDL_KEYDOWN, c.sym, c.code)});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Kind::KeyDown);
    EXPECT_EQ(out[0].vk, c.vk);
    EXPECT_EQ(out[0].typed, c.typed);
  }
}

// Without an input method: Ctrl or the left Alt with a key is a shortcut, and the text SDL
// reports for it (Alt+a is "a") types nothing; the key itself still arrives. AltGr (the right
// Alt) types its third-level character, and text after the shortcut types again.
TEST_F(EventsTest, ShortcutsTypeNothing) {
  struct Case {
    const char* name;
    Uint16 mod;
    const char* text;
    uint32_t typed;      // on the key down
    // The euro sign of the AltGr case is not ASCII, so it cannot sit on the press: typed stays 0
    // and one separate event follows, which makes 1 + 1 = 2 in all.
    size_t characters;   // Char events or results after it
  };
  const std::vector<Case> cases{
      {"Ctrl+a", KMOD_LCTRL, "a", 0, 0},    {"right Ctrl+a", KMOD_RCTRL, "a", 0, 0},
      {"Alt+a", KMOD_LALT, "a", 0, 0},      {"Ctrl+Shift+A", KMOD_LCTRL | KMOD_LSHIFT, "A", 0, 0},
      {"Shift+a", KMOD_LSHIFT, "A", 'A', 0}, {"AltGr+e", KMOD_RALT, "\xE2\x82\xAC", 0, 1},
      {"Caps Lock a", KMOD_CAPS, "A", 'A', 0},
  };
  for (const Case& c : cases) {
    // Each case gets its own translator, so that a shortcut remembered from one case cannot
    // swallow the text of the next.
    EventTranslator translator{[](int32_t x, int32_t y) { return POINT{x, y}; }, [] { return std::string(); }};
    std::vector<HostEvent> out;
    translator.Translate({KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, c.mod), Text(c.text)}, out);
    ASSERT_EQ(out.size(), 1 + c.characters) << c.name;
    EXPECT_EQ(out[0].kind, Kind::KeyDown) << c.name;
    EXPECT_EQ(out[0].typed, c.typed) << c.name;
    // The next key types as usual, also when its text comes in a later poll.
    out.clear();
    // The press leaves with this poll, before its text is known. The text of the following poll
    // therefore comes out as a Char event of its own, and must not be dropped because of the
    // shortcut before it.
    translator.Translate({KeyEvent(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B)}, out);
    translator.Translate({Text("b")}, out);
    ASSERT_EQ(out.size(), 2u) << c.name;
    EXPECT_EQ(out[1].kind, Kind::Char) << c.name;
    EXPECT_EQ(out[1].typed, uint32_t{'b'}) << c.name;
  }
}

// Ctrl+V and Shift+Insert paste the clipboard, a middle click inside the picture the primary
// selection, after the key or click; other keys and a click on a bar paste nothing.
TEST_F(EventsTest, PasteKeysAndTheMiddleButtonTypeTheClipboard) {
  // Holds one entry for each time the clipboard is asked for, true meaning the primary selection.
  // An empty list in a case therefore means that the clipboard must not even be read.
  std::vector<bool> asked;
  translator.UseClipboard([&asked](bool primary) {
    asked.push_back(primary);
    return std::string(primary ? "p" : "c");
  });
  struct Case {
    const char* name;
    SDL_Event event;
    std::vector<bool> asked;
  };
  // The key symbol decides where it is a Latin letter, and the place on the keyboard only where it
  // is not. So 0x43C at the V place pastes, v at the period place pastes, and k at the V place
  // does not.
  SDL_Event russianCtrlV = KeyEvent(SDL_KEYDOWN, 0x43C, SDL_SCANCODE_V, KMOD_LCTRL);  // м on a Russian layout
  SDL_Event dvorakCtrlV = KeyEvent(SDL_KEYDOWN, SDLK_v, SDL_SCANCODE_PERIOD, KMOD_LCTRL);
  const std::vector<Case> cases{
      {"Ctrl+V", KeyEvent(SDL_KEYDOWN, SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL), {false}},
      {"Ctrl+Shift+V", KeyEvent(SDL_KEYDOWN, SDLK_v, SDL_SCANCODE_V, KMOD_RCTRL | KMOD_LSHIFT), {false}},
      {"Ctrl+V on a Russian layout", russianCtrlV, {false}},
      {"Ctrl+V on Dvorak", dvorakCtrlV, {false}},
      {"Shift+Insert", KeyEvent(SDL_KEYDOWN, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LSHIFT), {false}},
      {"middle click", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 100), {true}},
      {"V", KeyEvent(SDL_KEYDOWN, SDLK_v, SDL_SCANCODE_V), {}},
      {"Ctrl+Alt+V", KeyEvent(SDL_KEYDOWN, SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LALT), {}},
      {"Ctrl+Insert (copy)", KeyEvent(SDL_KEYDOWN, SDLK_INSERT, SDL_SCANCODE_INSERT, KMOD_LCTRL), {}},
      {"Ctrl+V on Dvorak's V place", KeyEvent(SDL_KEYDOWN, SDLK_k, SDL_SCANCODE_V, KMOD_LCTRL), {}},
      {"Ctrl+V released", KeyEvent(SDL_KEYUP, SDLK_v, SDL_SCANCODE_V, KMOD_LCTRL), {}},
      {"left click", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100), {}},
  };
  for (const Case& c : cases) {
    asked.clear();
    const auto out = Run({c.event});
    EXPECT_EQ(asked, c.asked) << c.name;
    // Nothing more is checked for these: the key or click may still produce its own events, only
    // without a paste.
    if (c.asked.empty()) continue;
    ASSERT_FALSE(out.empty()) << c.name;
    EXPECT_EQ(out.back().kind, Kind::Char) << c.name << ": the text comes after the key or click";
    EXPECT_EQ(out.back().typed, uint32_t{c.asked[0] ? 'p' : 'c'}) << c.name;
  }
}

TEST(PasteEvents, TypesAsciiAndHandsEveryOtherCharacterOverAlone) {
  // The carriage return and line feed together become one space, and so does the tab. The bytes 01
  // and 7F, the control character C2 85 and the stray FF vanish, which leaves ten events.
  const auto out = PasteEvents("a\xC3\xA9\xED\x95\x9C b\r\nc\td\x01\x7F\xC2\x85\xFF\xE2\x82\xAC");
  struct Expected {
    Kind kind;
    uint32_t typed;
    const char* text;
  };
  const std::vector<Expected> expected{
      {Kind::Char, 'a', ""},      {Kind::ImeResult, 0, "é"}, {Kind::ImeResult, 0, "한"}, {Kind::Char, ' ', ""},
      {Kind::Char, 'b', ""},      {Kind::Char, ' ', ""},     {Kind::Char, 'c', ""},       {Kind::Char, ' ', ""},
      {Kind::Char, 'd', ""},      {Kind::ImeResult, 0, "€"}};
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].kind, expected[i].kind) << i;
    EXPECT_EQ(out[i].typed, expected[i].typed) << i;
    EXPECT_EQ(out[i].text, expected[i].text) << i;
  }
  EXPECT_TRUE(PasteEvents("").empty());
  // The input is far longer than one paste may be, and the surplus is dropped rather than spread
  // over more events.
  EXPECT_EQ(PasteEvents(std::string(5000, 'x')).size(), kPasteMaxCharacters) << "more never fits";
}

TEST_F(EventsTest, AsciiWithoutAKeyDownBecomesCharacters) {
  // An input method committing Latin text, or a key whose down event came in an earlier poll.
  Run({KeyEvent(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X)});
  const auto out = Run({Text("ok")});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, Kind::Char);
  EXPECT_EQ(out[0].typed, uint32_t{'o'});
  EXPECT_EQ(out[1].kind, Kind::Char);
  EXPECT_EQ(out[1].typed, uint32_t{'k'});
}

// A press has room for one character. Putting only the 'a' on it would split the text between two
// kinds of event, so the press types 0 and both letters follow as Char events.
TEST_F(EventsTest, SeveralCharactersAfterAKeyAreNotPinnedOnIt) {
  const auto out = Run({KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), Text("ab")});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].typed, 0u);
  EXPECT_EQ(out[1].kind, Kind::Char);
  EXPECT_EQ(out[2].kind, Kind::Char);
}

TEST_F(EventsTest, NonAsciiCommitIsOneImeResultEvenWhenSplit) {
  // SDL cuts long commits into pieces of its event size; the pieces belong together.
  const auto out = Run({Text("\xea\xb0\x80\xeb\x82\x98"), Text("\xeb\x8b\xa4"), Text("a"),
                        KeyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN), Text("\xe4\xb8\xad")});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, Kind::ImeResult);
  // The literal is broken before the a because that letter is a hex digit and would otherwise be
  // read as part of the escape.
  EXPECT_EQ(out[0].text, "\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4" "a");
  EXPECT_EQ(out[1].kind, Kind::KeyDown);
  EXPECT_EQ(out[1].typed, 13u);
  EXPECT_EQ(out[2].kind, Kind::ImeResult);
  EXPECT_EQ(out[2].text, "\xe4\xb8\xad");
}

// A commit longer than the 256 bytes a program reads of one result comes as several
// results, cut between characters, in order; in every code page each piece fits.
TEST_F(EventsTest, LongCommitComesAsSeveralWholeResults) {
  std::string kana;
  for (int i = 0; i < 150; ++i) kana += "\xe3\x81\x82";  // あ, 3 bytes in UTF-8, 2 in 932
  const std::string mixed = "ab" + kana + "\xc3\xa9";      // 2 + 450 + 2 bytes
  std::vector<SDL_Event> events;
  // 31 bytes is what one SDL text event holds besides its terminator. The 454 bytes make 15
  // events, and many cuts fall inside a character, so the pieces must be joined before the result
  // is divided again.
  for (size_t i = 0; i < mixed.size(); i += 31) events.push_back(Text(mixed.substr(i, 31).c_str()));
  const auto out = Run(events);
  ASSERT_EQ(out.size(), 2u);
  std::string joined;
  for (const HostEvent& event : out) {
    EXPECT_EQ(event.kind, Kind::ImeResult);
    EXPECT_LE(event.text.size(), kResultPieceBytes);
    // The limit has to hold after conversion too, since a program reads the result in its own code
    // page and not in UTF-8.
    for (const uint32_t codePage : {932u, 936u, 949u, 950u, 1252u}) {
      platform::SetAnsiCodePage(codePage);
      EXPECT_LE(platform::Utf8ToAnsi(event.text).size(), kResultPieceBytes) << codePage;
    }
    joined += event.text;
  }
  EXPECT_EQ(joined, mixed);
  // The two letters and 84 kana make 2 + 84 * 3 = 254 bytes; one more kana would end at 257. The
  // second result takes the other 66 kana and the é, 200 bytes.
  EXPECT_EQ(out[0].text.size(), 254u) << "cut before the character the 256th byte belongs to";
}

TEST(SplitResult, CutsOnlyBetweenCharacters) {
  struct Case {
    std::string text;
    size_t maxBytes;
    std::vector<std::string> pieces;
  };
  // With a limit of 3, the é after "ab" would end at byte 4, so the cut moves back to 2. Where
  // there is no character start to move back to, the cut stays at the limit; an empty piece would
  // make no progress. Empty text gives no pieces at all.
  const Case cases[] = {
      {"", 4, {}},
      {"abcd", 4, {"abcd"}},
      {"abcde", 4, {"abcd", "e"}},
      {"ab\xc3\xa9", 3, {"ab", "\xc3\xa9"}},                             // é not split
      {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 5, {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"}},  // 4-byte characters
      {"\x80\x80\x80", 2, {"\x80\x80", "\x80"}},  // no character start at all: cut where it falls
  };
  for (const Case& c : cases) EXPECT_EQ(SplitResult(c.text, c.maxBytes), c.pieces) << c.text;
}

// A single character is still not enough to be put on the press: it must be ASCII as well. The
// press types 0 and the é follows it.
TEST_F(EventsTest, NonAsciiAfterAKeyDownStaysAnImeResult) {
  const auto out = Run({KeyEvent(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E), Text("\xc3\xa9")});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].typed, 0u);
  EXPECT_EQ(out[1].kind, Kind::ImeResult);
}

TEST_F(EventsTest, CompositionInProgress) {
  const auto out = Run({Editing("\xe3\x84\xb1"), Editing("")});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, Kind::ImeComposition);
  EXPECT_EQ(out[0].text, "\xe3\x84\xb1");
  // The empty text must be passed on and not skipped, because it is how the window learns that
  // nothing is being composed any more.
  EXPECT_EQ(out[1].kind, Kind::ImeComposition);
  EXPECT_EQ(out[1].text, "");
}

TEST_F(EventsTest, KeymapChangeNamesTheInputMethodNow) {
  SDL_Event change{};
  change.type = SDL_KEYMAPCHANGED;
  auto out = Run({change});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, Kind::InputLangChange);
  EXPECT_EQ(out[0].text, "IBus");
  // The translator must ask again at the second change; a name remembered from the first would
  // still read "IBus".
  imeName.clear();
  out = Run({change});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, "");
}

TEST_F(EventsTest, MouseIsMappedAndButtonsCarryThePosition) {
  // Positions are compared after mapping: (200, 100) and (200, 101) both become (100, 50), since
  // 101 / 2 is 50. The right button gives neither a click nor a move, so the next move goes
  // straight to (150, 150).
  const auto out = Run({Motion(200, 100), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 101),
                        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 400, 400),
                        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 300, 300)});
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, Kind::MouseMove);
  EXPECT_EQ(out[0].x, 100);
  EXPECT_EQ(out[0].y, 50);
  // Same image pixel: no second move before the press.
  EXPECT_EQ(out[1].kind, Kind::ButtonDown);
  // The right button is not the client's; the release elsewhere moves first.
  EXPECT_EQ(out[2].kind, Kind::MouseMove);
  EXPECT_EQ(out[2].x, 150);
  EXPECT_EQ(out[2].y, 150);
  EXPECT_EQ(out[3].kind, Kind::ButtonUp);
}

// The image starts 100 window units from the left; everything left of it is a bar.
TEST(EventsOnBars, APressOnABarIsOutsideTheWindowAndAReleaseThereEndsAPressSeenInside) {
  struct Expected { Kind kind; int32_t x, y; };
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Expected> expected;  // x, y only checked for moves
  };
  // A move onto the bar reports nothing, so in the second case the release comes without a move
  // before it. In the third, the press is never reported but the release inside still is, after a
  // move to 160 - 100 = 60.
  const std::vector<Case> cases = {
      {"moves, press and release on the bar",
       {Motion(50, 10), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 10),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 60, 10)},
       {}},
      {"pressed inside, released on the bar",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, 10), Motion(20, 10),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 20, 10)},
       {{Kind::MouseMove, 50, 10}, {Kind::ButtonDown, 0, 0}, {Kind::ButtonUp, 0, 0}}},
      {"pressed on the bar, released inside",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 20, 10), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 10)},
       {{Kind::MouseMove, 60, 10}, {Kind::ButtonUp, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventTranslator translator{[](int32_t x, int32_t y) -> std::optional<POINT> {
                                 if (x < 100) return std::nullopt;
                                 return POINT{x - 100, y};
                               },
                               [] { return std::string(); }};
    std::vector<HostEvent> out;
    translator.Translate(c.events, out);
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i].kind, c.expected[i].kind) << i;
      if (out[i].kind != Kind::MouseMove) continue;
      EXPECT_EQ(out[i].x, c.expected[i].x) << i;
      EXPECT_EQ(out[i].y, c.expected[i].y) << i;
    }
  }
}

// Three events go in and two come out: being exposed has no host event, and the other two keep
// their order.
TEST_F(EventsTest, WindowEvents) {
  const auto out = Run({Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_EXPOSED),
                        Window(SDL_WINDOWEVENT_CLOSE)});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, Kind::FocusLost);
  EXPECT_EQ(out[1].kind, Kind::Close);
}

// The range runs from the space to the tilde, both included. Empty text does not count as plain,
// and one byte outside the range is enough to refuse the whole string.
TEST(PlainAscii, OnlyPrintableBytes) {
  EXPECT_TRUE(IsPlainAscii("a ~"));
  EXPECT_FALSE(IsPlainAscii(""));
  EXPECT_FALSE(IsPlainAscii("\t"));
  EXPECT_FALSE(IsPlainAscii("\x7f"));
  EXPECT_FALSE(IsPlainAscii("a\xc3\xa9"));
}

}  // namespace
}  // namespace platform::sdl
