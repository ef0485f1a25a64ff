#include <gtest/gtest.h>

#include "hosts/linux_ime/x_keysym.h"
#include "platform/win32.h"

namespace platform::ime {
namespace {

TEST(XKeysym, VirtualKeysAndCharacters) {
  struct Case { uint32_t keysym; uint32_t vk; uint32_t character; };
  const std::vector<Case> cases{
      {'a', 'A', 'a'},          {'Z', 'Z', 'Z'},         {'7', '7', '7'},
      {' ', VK_SPACE, ' '},     {'!', 0, '!'},           {0xE9, 0, 0xE9},          // é, Latin-1
      {0xFF08, VK_BACK, 0},     {0xFF0D, VK_RETURN, 0},  {0xFF8D, VK_RETURN, 0},   // keypad Enter
      {0xFF1B, VK_ESCAPE, 0},   {0xFF09, VK_TAB, 0},     {0xFF51, VK_LEFT, 0},
      {0xFF52, VK_UP, 0},       {0xFF53, VK_RIGHT, 0},   {0xFF54, VK_DOWN, 0},
      {0xFFE1, VK_SHIFT, 0},    {0xFFE4, VK_CONTROL, 0}, {0xFFB5, 0, '5'},         // keypad 5
      {0xFFBE, 0x70, 0},        {0xFFC9, 0x7B, 0},       {0x01000000 + 0x20AC, 0, 0x20AC},  // F1, F12, €
      {0x01000000 + 0x7F, 0, 0}, {0x01000000 + 0x110000, 0, 0}, {0xFF31, 0, 0},    // Hangul toggle
      // Legacy symbols beyond Latin-1 (AltGr+5's euro sign, OE, Greek alpha); dead keys and
      // Compose type nothing themselves; DEL and the C1 controls are no characters.
      {0x20AC, 0, 0x20AC},      {0x13BC, 0, 0x152},      {0x7E1, 0, 0x3B1},
      {0xFE51, 0, 0},           {0xFF20, 0, 0},          {0xFFFF, 0x2E, 0},        // dead_acute, Multi_key, Delete
      {0x01000000 + 0x85, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VirtualKeyForKeysym(c.keysym), c.vk) << std::hex << c.keysym;
    EXPECT_EQ(CharacterForKeysym(c.keysym), c.character) << std::hex << c.keysym;
  }
}

}  // namespace
}  // namespace platform::ime
