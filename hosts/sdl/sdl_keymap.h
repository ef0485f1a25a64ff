// Virtual-key codes for SDL keys, and the control characters keys type on their own.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

// The virtual-key code of a key, 0 for keys the client has no code for. Letters and digits
// follow the active layout (their key symbol), falling back to the key's position when the
// layout types something else there (a Cyrillic or Greek layout), so W/A/S/D always work.
uint32_t VirtualKeyFor(const SDL_Keysym& key);

// The character a key types without the text-input machinery: Backspace 8, Tab 9, Enter 13,
// Escape 27; 0 for every other key (printable text arrives as SDL_TEXTINPUT).
uint32_t ControlCharacterFor(uint32_t virtualKey);

}  // namespace platform::sdl
