#pragma once

// Start-up after the window exists: renderer, sprite list, map, characters. False when a
// loader failed; the caller then ends the program with -1.
bool Initialize();
