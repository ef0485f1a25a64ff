// The global objects, in the order they must be constructed (and, reversed, destroyed):
// the characters hold handles into the map's object list, so they go before the map.
#include "app/globals.h"

#include "app/fps_counter.h"
#include "character/player_character.h"
#include "map/map.h"
#include "ui/ime_edit_box.h"

FpsCounter g_fpsCounter;
Map g_map;
PlayerCharacter g_player;
ImeEditBox g_editBox;

HWND g_hwnd = nullptr;
Renderer* g_renderer = nullptr;
bool g_fullScreen = false;
bool g_skipStillFrames = true;
