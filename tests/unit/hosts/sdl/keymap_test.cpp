/*
 * Checks how SDL key events become Win32 virtual-key codes and which of those codes yield a
 * control character. A parameterized table feeds pairs of SDL symbol and scancode through
 * VirtualKeyFor and compares the codes. A separate test passes virtual keys straight to
 * ControlCharacterFor, so the two steps are checked independently.
 */
#include <gtest/gtest.h>

#include "hosts/sdl/sdl_keymap.h"
#include "platform/win32.h"

namespace platform::sdl {
namespace {

SDL_Keysym Key(SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  // Value-initialization zeroes the modifier field too, so each case runs with no modifiers held.
  SDL_Keysym key{};
  key.sym = sym;
  key.scancode = scancode;
  return key;
}

struct KeyCase {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  // 0 means that no virtual key is expected for the pair.
  uint32_t vk;
};

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, VirtualKey) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(VirtualKeyFor(Key(c.sym, c.scancode)), c.vk);
}

// Letters expect the uppercase code: SDLK_a is 0x61, VK 'A' is 0x41. Left and right modifiers
// expect the side-neutral code, and both Enter keys expect VK_RETURN. Function keys run
// consecutively, so F12 is 0x70 + 11 = 0x7B.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    testing::Values(KeyCase{SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT}, KeyCase{SDLK_UP, SDL_SCANCODE_UP, VK_UP},
                    KeyCase{SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT}, KeyCase{SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
                    KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
                    KeyCase{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
                    KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
                    KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
                    KeyCase{SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB}, KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
                    KeyCase{SDLK_a, SDL_SCANCODE_A, 'A'}, KeyCase{SDLK_w, SDL_SCANCODE_W, 'W'},
                    KeyCase{SDLK_z, SDL_SCANCODE_Z, 'Z'}, KeyCase{SDLK_0, SDL_SCANCODE_0, '0'},
                    KeyCase{SDLK_9, SDL_SCANCODE_9, '9'}, KeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
                    KeyCase{SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL}, KeyCase{SDLK_F1, SDL_SCANCODE_F1, 0x70},
                    KeyCase{SDLK_F12, SDL_SCANCODE_F12, 0x7B}, KeyCase{SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65},
                    // AZERTY: the key in the Q position types a, and the code follows the layout.
                    KeyCase{SDLK_a, SDL_SCANCODE_Q, 'A'},
                    // A Cyrillic layout: the symbol is not Latin, the key's position decides.
                    KeyCase{0x0446, SDL_SCANCODE_W, 'W'}, KeyCase{0x0444, SDL_SCANCODE_A, 'A'},
                    KeyCase{SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0}, KeyCase{0x40000123, SDL_SCANCODE_UNKNOWN, 0}));

TEST(Keymap, ControlCharactersOfTheirOwn) {
  EXPECT_EQ(ControlCharacterFor(VK_BACK), 8u);
  EXPECT_EQ(ControlCharacterFor(VK_TAB), 9u);
  EXPECT_EQ(ControlCharacterFor(VK_RETURN), 13u);
  EXPECT_EQ(ControlCharacterFor(VK_ESCAPE), 27u);
  // Printable keys get their character from the text event, never from the key.
  EXPECT_EQ(ControlCharacterFor(VK_SPACE), 0u);
  EXPECT_EQ(ControlCharacterFor('A'), 0u);
  // VK_LEFT is 0x25, which is '%' in ASCII, so returning the key code unchanged would fail here.
  EXPECT_EQ(ControlCharacterFor(VK_LEFT), 0u);
}

}  // namespace
}  // namespace platform::sdl
