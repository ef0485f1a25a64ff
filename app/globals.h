// Globals shared by the subsystems. The global objects are defined, in their construction
// order, in globals.cpp; the frame time and colour depth belong to the sprite code, which
// must not depend on the application (sprite/frame_globals.h).
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "sprite/frame_globals.h"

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
// Start-up flag, true: the frame loop draws and presents a frame only when its picture would
// differ from the one the window shows (app/frame_changes.h), so a still world costs next to
// nothing. False: every frame is drawn and presented, as a host that counts presents or
// fails the n-th drawing call (the memory host under test) expects.
extern bool g_skipStillFrames;
