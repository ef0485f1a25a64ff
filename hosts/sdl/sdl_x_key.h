// The raw X key behind an SDL event, as our own input-method context takes keys.
#pragma once

#include <SDL.h>

#include <optional>

#include "hosts/linux_ime/ime_bridge.h"

namespace platform::sdl {

// The X key of an SDL_SYSWMEVENT, with its symbol as the keyboard's modifiers make it; nothing
// for any other window-system message.
std::optional<ime::ImeKey> ReadXKey(const SDL_Event& event);

}  // namespace platform::sdl
