#pragma once

#include "render/renderer.h"

// The heads-up display: frame rate, the text box's length (twice), its language and its text,
// all in blue (COLORREF 0xFF0000) on a transparent background; then, while there is one, the
// message line (hud_message.h) in red at (50, 440). `scratch` is the frame's
// 256-byte formatting buffer. Stops at a text that met lost surfaces and returns
// DDERR_SURFACELOST then (the surfaces are restored, the frame is to be dropped); else 0.
HRESULT DrawHud(Renderer& renderer, char (&scratch)[256]);
