// A short-lived line on the heads-up display, for what the user must see at once without a
// dialog: a saved map that could not be loaded. Set and read on the window's thread only.
#pragma once

#include <cstdint>

// The most characters shown: the line starts at x 50 and a single-byte character is 8 pixels
// wide, so a longer one ends in "..." at the window's edge.
inline constexpr int32_t kHudMessageMaxChars = 73;

// Shows `text` (bytes of the active code page, one line) from now for `durationMs`
// milliseconds of GetTickCount, replacing any message shown.
void ShowHudMessage(const char* text, uint32_t durationMs);
// Takes the message away at once.
void ClearHudMessage();
// The message to draw at tick `now`, or null when there is none (the HUD is then as it always
// was).
const char* HudMessageAt(uint32_t now);
