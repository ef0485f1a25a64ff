/*
 * Translates an SDL key into a Windows virtual-key code in two steps: the symbol the active layout
 * gives the key is tried first, and its place on the keyboard only when the symbol has no code.
 * Zero means "no code" throughout, which is how the first step hands over to the second. A
 * separate lookup takes the resulting virtual key, not the SDL key, and gives its control
 * character.
 */
#include "hosts/sdl/sdl_keymap.h"

#include "platform/win32.h"

namespace platform::sdl {

namespace {

// Codes beyond the few the core names; values are the platform's own virtual-key numbers.
constexpr uint32_t kVkMenu = 0x12;
constexpr uint32_t kVkPause = 0x13;
constexpr uint32_t kVkCapital = 0x14;
constexpr uint32_t kVkPrior = 0x21;
constexpr uint32_t kVkNext = 0x22;
constexpr uint32_t kVkEnd = 0x23;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkSnapshot = 0x2C;
constexpr uint32_t kVkInsert = 0x2D;
constexpr uint32_t kVkDelete = 0x2E;
// The digits 0 to 9 have consecutive codes from here, so FromKeycode can add the digit to this
// base.
constexpr uint32_t kVkNumpad0 = 0x60;
constexpr uint32_t kVkMultiply = 0x6A;
constexpr uint32_t kVkAdd = 0x6B;
constexpr uint32_t kVkSubtract = 0x6D;
constexpr uint32_t kVkDecimal = 0x6E;
constexpr uint32_t kVkDivide = 0x6F;
constexpr uint32_t kVkF1 = 0x70;
constexpr uint32_t kVkNumLock = 0x90;
constexpr uint32_t kVkScroll = 0x91;
constexpr uint32_t kVkOem1 = 0xBA;       // ;:
constexpr uint32_t kVkOemPlus = 0xBB;    // =+
constexpr uint32_t kVkOemComma = 0xBC;
constexpr uint32_t kVkOemMinus = 0xBD;
constexpr uint32_t kVkOemPeriod = 0xBE;
constexpr uint32_t kVkOem2 = 0xBF;       // /?
constexpr uint32_t kVkOem3 = 0xC0;       // `~
constexpr uint32_t kVkOem4 = 0xDB;       // [{
constexpr uint32_t kVkOem5 = 0xDC;       // \|
constexpr uint32_t kVkOem6 = 0xDD;       // ]}
constexpr uint32_t kVkOem7 = 0xDE;       // '"
constexpr uint32_t kVkOem102 = 0xE2;     // the extra key of ISO keyboards

uint32_t FromKeycode(SDL_Keycode sym) {
  // SDL names letter keys by their lowercase ASCII code, while virtual keys use the uppercase one:
  // 'd' is 3 past 'a' and becomes 'D', 0x44.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<uint32_t>('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<uint32_t>(sym);
  switch (sym) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_RETURN2: return VK_RETURN;
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    // Left and right modifiers share one code here, so a caller can't tell the sides apart from
    // the result.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return kVkMenu;
    case SDLK_PAUSE: return kVkPause;
    case SDLK_CAPSLOCK: return kVkCapital;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_PRINTSCREEN: return kVkSnapshot;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_NUMLOCKCLEAR: return kVkNumLock;
    case SDLK_SCROLLLOCK: return kVkScroll;
    case SDLK_KP_MULTIPLY: return kVkMultiply;
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_KP_MINUS: return kVkSubtract;
    case SDLK_KP_PERIOD: return kVkDecimal;
    case SDLK_KP_DIVIDE: return kVkDivide;
    case SDLK_SEMICOLON: return kVkOem1;
    case SDLK_EQUALS: return kVkOemPlus;
    // Layouts with plus on an unshifted key report this symbol instead of equals; both mean the
    // same virtual key.
    case SDLK_PLUS: return kVkOemPlus;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_SLASH: return kVkOem2;
    case SDLK_BACKQUOTE: return kVkOem3;
    case SDLK_LEFTBRACKET: return kVkOem4;
    case SDLK_BACKSLASH: return kVkOem5;
    case SDLK_RIGHTBRACKET: return kVkOem6;
    case SDLK_QUOTE: return kVkOem7;
    case SDLK_LESS: return kVkOem102;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return kVkF1 + static_cast<uint32_t>(sym - SDLK_F1);
  // SDL's codes for F13 to F24 don't follow on from F12, so they need a range of their own: F13
  // gives 0x70 + 12 = 0x7C.
  if (sym >= SDLK_F13 && sym <= SDLK_F24) return kVkF1 + 12 + static_cast<uint32_t>(sym - SDLK_F13);
  // SDL orders the keypad 1 to 9 and then 0, so zero is tested apart; keypad 1 gives 0x61 and
  // keypad 9 gives 0x69.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return kVkNumpad0 + 1 + static_cast<uint32_t>(sym - SDLK_KP_1);
  if (sym == SDLK_KP_0) return kVkNumpad0;
  return 0;
}

// The key's position on a US keyboard, for layouts whose symbols are not Latin.
uint32_t FromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return static_cast<uint32_t>('A' + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<uint32_t>('1' + (code - SDL_SCANCODE_1));
  // The zero key comes after 9 in scancode order, as on the keyboard's top row, so the range above
  // can't cover it.
  if (code == SDL_SCANCODE_0) return '0';
  return 0;
}

}  // namespace

uint32_t VirtualKeyFor(const SDL_Keysym& key) {
  const uint32_t vk = FromKeycode(key.sym);
  if (vk != 0) return vk;
  // A top-row key that types '&' has no entry by symbol, for example, and comes out as '1' by
  // position.
  return FromScancode(key.scancode);
}

uint32_t ControlCharacterFor(uint32_t virtualKey) {
  // Both Enter keys have already become VK_RETURN in FromKeycode, so one case serves them.
  switch (virtualKey) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    default: return 0;
  }
}

}  // namespace platform::sdl
