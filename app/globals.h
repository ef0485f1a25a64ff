// Globals shared by the subsystems. The global objects are defined, in their construction
// order, in globals.cpp.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class Renderer;
struct FpsCounter;
class Map;
class PlayerCharacter;
class ImeEditBox;

extern FpsCounter g_fpsCounter;
extern Map g_map;
extern PlayerCharacter g_player;
// The text box: sees every window message first; the HUD shows its fields.
extern ImeEditBox g_editBox;
extern HWND g_hwnd;
extern Renderer* g_renderer;
extern bool g_fullScreen;
// The tick count sampled once per frame; all animation timing reads it.
extern uint32_t g_frameTime;
// Colour depth the sprite loader and frame drawing convert to: 16 or 32.
extern uint8_t g_bitsPerPixel;
