#pragma once

#include "render/renderer.h"

// The heads-up display: frame rate, the text box's length (twice), its language and its text,
// all in blue (COLORREF 0xFF0000) on a transparent background. `scratch` is the frame's
// 256-byte formatting buffer.
void DrawHud(Renderer& renderer, char (&scratch)[256]);
