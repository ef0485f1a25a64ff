// Keys and mouse turned into character commands: the arrows walk the player, W/A/S/D the
// character with id 0, a click or drag on the map walks the player along a searched path.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The tile the last WM_MOUSEMOVE picked, and whether the left button is down. Written only
// by the window procedure.
extern int32_t g_pickedTileX;
extern int32_t g_pickedTileY;
extern bool g_leftButtonHeld;

// Once per frame, after the frame's message and before g_frameTime is sampled.
void PollKeyboard();

// The window procedure's WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP; other messages are
// ignored. The window procedure answers each of them with 0.
void HandleMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
