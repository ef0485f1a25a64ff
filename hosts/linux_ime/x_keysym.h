// X key symbols as the client sees them: the virtual-key code and the character a key types.
// Used for keys an input method hands back, which come as X key symbols only.
#pragma once

#include <cstdint>

namespace platform::ime {

// The virtual-key code of an X key symbol; 0 for keys the client has no code for.
uint32_t VirtualKeyForKeysym(uint32_t keysym);

// The printable character (a Unicode code point) an X key symbol types; 0 for keys that type
// nothing printable (Backspace, arrows, modifiers).
uint32_t CharacterForKeysym(uint32_t keysym);

// Whether the X modifier mask `state` makes a key a shortcut that types no character: Control
// held, or Alt (Mod1) without AltGr (ISO_Level3_Shift, Mod5), which picks the layout's third
// level and so does type.
bool IsShortcutState(uint32_t state);

}  // namespace platform::ime
