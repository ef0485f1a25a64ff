// Keys through an input method, with a scripted one: what the client receives, in order.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hosts/sdl/sdl_events.h"
#include "platform/win32.h"

namespace platform::sdl {
namespace {

using Kind = HostEvent::Kind;
using ime::ImeKey;
using ime::ImeOutput;

constexpr uint32_t kXkBackSpace = 0xFF08;
constexpr uint32_t kXkRight = 0xFF53;

// What the scripted input method does with a key press: whether it uses it and what it
// commits or forwards meanwhile.
struct Answer {
  bool used = false;
  std::vector<ImeOutput> outputs;
};

class ScriptedIme : public ime::ImeBridge {
 public:
  std::map<uint32_t, Answer> presses;  // by key symbol; releases are never used
  std::vector<ImeOutput> arriving;     // handed out by the next Poll
  std::vector<ImeKey> seen;
  std::vector<std::string> calls;  // keys and focus changes, in order

  bool ProcessKey(const ImeKey& key, std::vector<ImeOutput>& out) override {
    seen.push_back(key);
    calls.push_back(key.release ? "up" : "down");
    if (key.release) return false;
    const Answer& answer = presses[key.keysym];
    out.insert(out.end(), answer.outputs.begin(), answer.outputs.end());
    return answer.used;
  }
  void Poll(std::vector<ImeOutput>& out) override {
    out.insert(out.end(), arriving.begin(), arriving.end());
    arriving.clear();
  }
  void SetFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
  void SetCursorRect(int32_t, int32_t, int32_t, int32_t) override {}
  std::string EngineName() const override { return "Hangul"; }
  bool Connected() const override { return connected; }
  bool connected = true;
};

ImeOutput Commit(const char* text) {
  ImeOutput output;
  output.kind = ImeOutput::Kind::Commit;
  output.text = text;
  return output;
}

ImeOutput Composing(const char* text) {
  ImeOutput output;
  output.kind = ImeOutput::Kind::Composition;
  output.text = text;
  return output;
}

ImeOutput Forward(uint32_t keysym, bool release = false) {
  ImeOutput output;
  output.kind = ImeOutput::Kind::Forward;
  output.key.keysym = keysym;
  output.key.release = release;
  return output;
}

// A real X key arrives twice from SDL: as the window-system event we hand to the input
// method, then as SDL's own key event.
class ImeRoutingTest : public testing::Test {
 protected:
  ImeRoutingTest() {
    translator.UseImeBridge(&ime, [this](const SDL_Event& event) -> std::optional<ImeKey> {
      if (event.type != SDL_SYSWMEVENT || xKeys.empty()) return std::nullopt;
      const ImeKey key = xKeys.front();
      xKeys.pop_front();
      return key;
    });
  }

  // Press and release of one key, as SDL reports them; `state`: the X modifier mask.
  void Key(uint32_t keysym, SDL_Keycode sym, SDL_Scancode scancode, uint32_t state = 0) {
    for (const bool release : {false, true}) {
      ImeKey key;
      key.keysym = keysym;
      key.state = state;
      key.release = release;
      xKeys.push_back(key);
      SDL_Event wm{};
      wm.type = SDL_SYSWMEVENT;
      events.push_back(wm);
      SDL_Event sdl{};
      sdl.type = release ? SDL_KEYUP : SDL_KEYDOWN;
      sdl.key.keysym.sym = sym;
      sdl.key.keysym.scancode = scancode;
      events.push_back(sdl);
    }
  }

  std::vector<HostEvent> Run() {
    std::vector<HostEvent> out;
    translator.Translate(events, out);
    events.clear();
    return out;
  }

  ScriptedIme ime;
  std::deque<ImeKey> xKeys;
  std::vector<SDL_Event> events;
  EventTranslator translator{[](int32_t x, int32_t y) { return POINT{x, y}; }, [] { return std::string("IBus"); }};
};

// Fcitx's Hangul engine commits the syllable and leaves the Space to the client.
TEST_F(ImeRoutingTest, TextCommittedByAKeyComesBeforeThatKey) {
  ime.presses['f'] = {true, {}};
  ime.presses[' '] = {false, {Commit("글")}};
  Key('f', SDLK_f, SDL_SCANCODE_F);
  Key(' ', SDLK_SPACE, SDL_SCANCODE_SPACE);
  const auto out = Run();
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, Kind::KeyUp) << "the used press is gone, its release stays";
  EXPECT_EQ(out[1].kind, Kind::ImeResult);
  EXPECT_EQ(out[1].text, "글");
  EXPECT_EQ(out[2].kind, Kind::KeyDown);
  EXPECT_EQ(out[2].vk, uint32_t{VK_SPACE});
  EXPECT_EQ(out[2].typed, uint32_t{' '});
  EXPECT_EQ(out[3].kind, Kind::KeyUp);
  ASSERT_EQ(ime.seen.size(), 4u);
  EXPECT_TRUE(ime.seen[3].release);
}

// A framework that leaves the composition to the client: what it is composing reaches the
// window as a composition in progress, in order with the text committed, and the syllable it
// commits when the window loses the focus arrives like any other commit.
TEST_F(ImeRoutingTest, CompositionsComeInOrderWithTheCommits) {
  ime.presses['g'] = {true, {Composing("ㅎ")}};
  ime.presses['k'] = {true, {Composing("하")}};
  ime.presses[' '] = {false, {Commit("하"), Composing("")}};
  Key('g', SDLK_g, SDL_SCANCODE_G);
  Key('k', SDLK_k, SDL_SCANCODE_K);
  Key(' ', SDLK_SPACE, SDL_SCANCODE_SPACE);
  const auto out = Run();
  std::vector<std::pair<Kind, std::string>> seen;
  for (const HostEvent& event : out)
    if (event.kind == Kind::ImeComposition || event.kind == Kind::ImeResult) seen.emplace_back(event.kind, event.text);
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::ImeComposition, "ㅎ"}, {Kind::ImeComposition, "하"}, {Kind::ImeResult, "하"}, {Kind::ImeComposition, ""}};
  EXPECT_EQ(seen, expected);
  ime.arriving = {Composing("ㅎ"), Commit("ㅎ"), Composing("")};
  const auto later = Run();
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(later[0].kind, Kind::ImeComposition);
  EXPECT_EQ(later[1].kind, Kind::ImeResult);
  EXPECT_EQ(later[1].text, "ㅎ");
  EXPECT_EQ(later[2].kind, Kind::ImeComposition);
  EXPECT_EQ(later[2].text, "");
}

// IBus's Hangul engine (forwarding on) uses every key and hands back the ones it does not
// want: they arrive as the keys they are, with their characters, after the commit.
TEST_F(ImeRoutingTest, KeysTheEngineHandsBackArriveAsKeys) {
  ime.presses[' '] = {true, {Commit("글"), Forward(' ')}};
  ime.presses[kXkBackSpace] = {true, {Forward(kXkBackSpace)}};
  ime.presses[kXkRight] = {true, {Forward(kXkRight), Forward(kXkRight, true)}};
  Key(' ', SDLK_SPACE, SDL_SCANCODE_SPACE);
  Key(kXkBackSpace, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  Key(kXkRight, SDLK_RIGHT, SDL_SCANCODE_RIGHT);
  const auto out = Run();
  struct Expected { Kind kind; uint32_t vk; uint32_t typed; };
  const std::vector<Expected> expected{
      {Kind::ImeResult, 0, 0},        {Kind::KeyDown, VK_SPACE, ' '}, {Kind::KeyUp, VK_SPACE, 0},
      {Kind::KeyDown, VK_BACK, 8},    {Kind::KeyUp, VK_BACK, 0},      {Kind::KeyDown, VK_RIGHT, 0},
      {Kind::KeyUp, VK_RIGHT, 0},     {Kind::KeyUp, VK_RIGHT, 0}};
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].kind, expected[i].kind) << i;
    EXPECT_EQ(out[i].vk, expected[i].vk) << i;
    EXPECT_EQ(out[i].typed, expected[i].typed) << i;
  }
}

TEST_F(ImeRoutingTest, UnusedKeysTypeTheirShiftedCharacter) {
  // The X key symbol has Shift applied; SDL's own key code does not.
  Key('A', SDLK_a, SDL_SCANCODE_A);
  const auto out = Run();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, Kind::KeyDown);
  EXPECT_EQ(out[0].vk, uint32_t{'A'});
  EXPECT_EQ(out[0].typed, uint32_t{'A'});
}

// A German or French layout's letters have no virtual-key code; the input method leaves
// them to the client, which types them as characters. A letter with a code (AltGr+e on
// us-intl) carries its character on the key.
TEST_F(ImeRoutingTest, UnusedKeysWithoutAVirtualKeyStillType) {
  Key(0xF6, 0xF6, SDL_SCANCODE_SEMICOLON);  // ö
  Key(0xDF, 0xDF, SDL_SCANCODE_MINUS);      // ß
  Key(0xE9, SDLK_e, SDL_SCANCODE_E);        // é with AltGr
  const auto out = Run();
  struct Expected { Kind kind; uint32_t vk; uint32_t typed; };
  const std::vector<Expected> expected{{Kind::Char, 0, 0xF6}, {Kind::Char, 0, 0xDF},
                                       {Kind::KeyDown, 'E', 0xE9}, {Kind::KeyUp, 'E', 0}};
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].kind, expected[i].kind) << i;
    EXPECT_EQ(out[i].vk, expected[i].vk) << i;
    EXPECT_EQ(out[i].typed, expected[i].typed) << i;
  }
}

// Ctrl, or Alt without AltGr, makes a key a shortcut that types nothing, whatever the
// framework does with it: not used, handed back, or committed as its own letter (IBus on a
// plain layout). A syllable an engine commits on the shortcut still arrives; AltGr types.
TEST_F(ImeRoutingTest, ShortcutsTypeNothingWhateverTheFrameworkDoes) {
  constexpr uint32_t kControl = 1u << 2;
  constexpr uint32_t kAlt = 1u << 3;
  constexpr uint32_t kAltGr = 1u << 7;
  ImeOutput forwardedCtrlV = Forward('v');
  forwardedCtrlV.key.state = kControl;
  ime.presses['a'] = {false, {}};
  ime.presses['c'] = {true, {Commit("c")}};
  ime.presses['z'] = {false, {Commit("Z")}};
  ime.presses['v'] = {true, {forwardedCtrlV}};
  ime.presses['x'] = {true, {Commit("한")}};
  ime.presses[0x20AC] = {false, {}};  // €
  Key('a', SDLK_a, SDL_SCANCODE_A, kControl);
  Key('c', SDLK_c, SDL_SCANCODE_C, kControl);
  Key('z', SDLK_z, SDL_SCANCODE_Z, kAlt);
  Key('v', SDLK_v, SDL_SCANCODE_V, kControl);
  Key('x', SDLK_x, SDL_SCANCODE_X, kControl);
  Key(0x20AC, SDLK_e, SDL_SCANCODE_E, kAlt | kAltGr);
  const auto out = Run();
  std::vector<uint32_t> typed;
  std::vector<std::string> results;
  for (const HostEvent& event : out) {
    if (event.typed != 0) typed.push_back(event.typed);
    if (event.kind == Kind::ImeResult) results.push_back(event.text);
  }
  EXPECT_EQ(typed, std::vector<uint32_t>{0x20AC}) << "only AltGr+e types";
  EXPECT_EQ(results, std::vector<std::string>{"한"});
  size_t keyDowns = 0;
  for (const HostEvent& event : out) keyDowns += event.kind == Kind::KeyDown;
  EXPECT_EQ(keyDowns, 4u) << "Ctrl+A, Alt+Z, the forwarded Ctrl+V and AltGr+E reach the client as keys";
}

// A framework that stopped answering (a key's answer did not come in time) is not asked about
// the keys after it, each of which would wait as long: they type plainly.
TEST_F(ImeRoutingTest, KeysTypePlainlyOnceTheFrameworkStoppedAnswering) {
  ime.presses['a'] = {true, {Commit("ㅁ")}};
  ime.connected = false;
  Key('a', SDLK_a, SDL_SCANCODE_A);
  Key(kXkBackSpace, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  const auto out = Run();
  EXPECT_TRUE(ime.seen.empty());
  std::vector<uint32_t> typed;
  for (const HostEvent& event : out) typed.push_back(event.typed);
  EXPECT_EQ(typed, (std::vector<uint32_t>{'a', 0, 8, 0}));
}

TEST_F(ImeRoutingTest, WhatArrivesWithoutAKeyComesFirstInThePoll) {
  ime.arriving = {Commit("中文"), Commit("ok")};
  ImeOutput changed;
  changed.kind = ImeOutput::Kind::EngineChanged;
  changed.text = "Pinyin";
  ime.arriving.push_back(changed);
  Key('x', SDLK_x, SDL_SCANCODE_X);
  const auto out = Run();
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].kind, Kind::ImeResult);
  EXPECT_EQ(out[0].text, "中文");
  // Plain ASCII is typed character by character, never glued to a key before it.
  EXPECT_EQ(out[1].kind, Kind::Char);
  EXPECT_EQ(out[1].typed, uint32_t{'o'});
  EXPECT_EQ(out[2].kind, Kind::Char);
  EXPECT_EQ(out[3].kind, Kind::InputLangChange);
  EXPECT_EQ(out[3].text, "Pinyin");
  EXPECT_EQ(out[4].kind, Kind::KeyDown);
  EXPECT_EQ(out[4].typed, uint32_t{'x'});
}

TEST_F(ImeRoutingTest, FocusReachesTheInputMethodInOrderWithTheKeys) {
  SDL_Event gained{};
  gained.type = SDL_WINDOWEVENT;
  gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_Event lost = gained;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  events.push_back(gained);
  Key('a', SDLK_a, SDL_SCANCODE_A);
  events.push_back(lost);
  Run();
  EXPECT_EQ(ime.calls, (std::vector<std::string>{"focus", "focus", "down", "up", "blur"}));
}

TEST_F(ImeRoutingTest, AnSdlKeyWithoutAnXKeyBeforeItIsDeliveredAsIs) {
  SDL_Event sdl{};
  sdl.type = SDL_KEYDOWN;
  sdl.key.keysym.sym = SDLK_ESCAPE;
  sdl.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_Event wm{};
  wm.type = SDL_SYSWMEVENT;  // not a key: the reader finds nothing in it
  events = {wm, sdl};
  const auto out = Run();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].vk, uint32_t{VK_ESCAPE});
  EXPECT_EQ(out[0].typed, 27u);
  EXPECT_TRUE(ime.seen.empty());
}

}  // namespace
}  // namespace platform::sdl
