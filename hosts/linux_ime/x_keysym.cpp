/*
 * Answers two separate questions about an X key symbol, which key it is and which character it
 * types, and judges from a modifier state whether a key types at all. The key comes from ranges
 * and a switch, the character from xkbcommon, and 0 means "none" in both. The two answers are
 * independent: Backspace has a key code but no character, while é has a character but no key code.
 * The functions keep no state, so they can be called in any order.
 */
#include "hosts/linux_ime/x_keysym.h"

#include <xkbcommon/xkbcommon.h>

#include "platform/win32.h"

namespace platform::ime {

namespace {

// X key symbol values (fixed by the X protocol).
constexpr uint32_t kXkBackSpace = 0xFF08;
constexpr uint32_t kXkTab = 0xFF09;
constexpr uint32_t kXkReturn = 0xFF0D;
constexpr uint32_t kXkEscape = 0xFF1B;
constexpr uint32_t kXkHome = 0xFF50;
constexpr uint32_t kXkLeft = 0xFF51;
constexpr uint32_t kXkUp = 0xFF52;
constexpr uint32_t kXkRight = 0xFF53;
constexpr uint32_t kXkDown = 0xFF54;
constexpr uint32_t kXkPrior = 0xFF55;
constexpr uint32_t kXkNext = 0xFF56;
constexpr uint32_t kXkEnd = 0xFF57;
constexpr uint32_t kXkInsert = 0xFF63;
constexpr uint32_t kXkKpEnter = 0xFF8D;
constexpr uint32_t kXkF1 = 0xFFBE;
constexpr uint32_t kXkF12 = 0xFFC9;
constexpr uint32_t kXkShiftL = 0xFFE1;
constexpr uint32_t kXkShiftR = 0xFFE2;
constexpr uint32_t kXkControlL = 0xFFE3;
constexpr uint32_t kXkControlR = 0xFFE4;
constexpr uint32_t kXkAltL = 0xFFE9;
constexpr uint32_t kXkAltR = 0xFFEA;
constexpr uint32_t kXkDelete = 0xFFFF;

// Virtual-key codes beyond the ones the core names.
constexpr uint32_t kVkMenu = 0x12;
constexpr uint32_t kVkPrior = 0x21;
constexpr uint32_t kVkNext = 0x22;
constexpr uint32_t kVkEnd = 0x23;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkInsert = 0x2D;
constexpr uint32_t kVkDelete = 0x2E;
constexpr uint32_t kVkF1 = 0x70;

}  // namespace

uint32_t VirtualKeyForKeysym(uint32_t keysym) {
  // Letter keys have the upper-case ASCII value as their code. Unfolded, 'q' (0x71) would be taken
  // for F2; folded it gives 0x51.
  if (keysym >= 'a' && keysym <= 'z') return keysym - 'a' + 'A';
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9')) return keysym;
  // Relies on both sets of function keys being consecutive: F5 is 0xFFC2, 4 past F1, and becomes
  // 0x74.
  if (keysym >= kXkF1 && keysym <= kXkF12) return kVkF1 + (keysym - kXkF1);
  switch (keysym) {
    case ' ': return VK_SPACE;
    case kXkBackSpace: return VK_BACK;
    case kXkTab: return VK_TAB;
    case kXkReturn: case kXkKpEnter: return VK_RETURN;
    case kXkEscape: return VK_ESCAPE;
    case kXkLeft: return VK_LEFT;
    case kXkUp: return VK_UP;
    case kXkRight: return VK_RIGHT;
    case kXkDown: return VK_DOWN;
    case kXkHome: return kVkHome;
    case kXkEnd: return kVkEnd;
    case kXkPrior: return kVkPrior;
    case kXkNext: return kVkNext;
    case kXkInsert: return kVkInsert;
    case kXkDelete: return kVkDelete;
    // Left and right modifiers share one code, so the side is lost from here on.
    case kXkShiftL: case kXkShiftR: return VK_SHIFT;
    case kXkControlL: case kXkControlR: return VK_CONTROL;
    case kXkAltL: case kXkAltR: return kVkMenu;
    // Keypad digits also end here: they have a character but no key code.
    default: return 0;
  }
}

uint32_t CharacterForKeysym(uint32_t keysym) {
  // xkbcommon knows the whole table (Latin-1 as themselves, the euro sign and the other legacy
  // symbols, 0x01000000 + code point, keypad digits); control characters type nothing here.
  const uint32_t codePoint = xkb_keysym_to_utf32(keysym);
  // xkbcommon gives 0 for a symbol without a character, and control codes for some editing keys,
  // such as 0x08 for Backspace and 0x7F for Delete. The first two tests drop all of these.
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint > 0x10FFFF) return 0;
  return codePoint;
}

bool IsShortcutState(uint32_t state) {
  constexpr uint32_t kControlMask = 1u << 2;
  constexpr uint32_t kMod1Mask = 1u << 3;  // Alt
  constexpr uint32_t kMod5Mask = 1u << 7;  // AltGr
  // Control wins over AltGr: state 0x08 (Alt) is a shortcut, 0x88 (Alt with AltGr) is not, and
  // 0x84 (Control with AltGr) is.
  return (state & kControlMask) != 0 || ((state & kMod1Mask) != 0 && (state & kMod5Mask) == 0);
}

}  // namespace platform::ime
