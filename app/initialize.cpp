#include "app/initialize.h"

#include <new>

#include "app/globals.h"
#include "render/full_screen_renderer.h"
#include "render/windowed_renderer.h"

bool Initialize() {
  // The renderer is stored before Init so that anything reporting from inside Init already
  // finds it. A renderer that cannot be allocated fails start-up like a failed loader.
  if (g_fullScreen) {
    g_renderer = new (std::nothrow) FullScreenRenderer();
    if (g_renderer == nullptr) return false;
    g_renderer->Init(g_hwnd, /*width=*/640, /*height=*/480, /*bitsPerPixel=*/32);
  } else {
    g_renderer = new (std::nothrow) WindowedRenderer();
    if (g_renderer == nullptr) return false;
    // The windowed back-end sizes its surfaces itself.
    g_renderer->Init(g_hwnd, /*width=*/0, /*height=*/0, /*bitsPerPixel=*/32);
  }
  g_bitsPerPixel = 32;

  // seam (sprites): SpriteList::Load("SpriteList.txt") on g_map's sprite list; false ends start-up.
  // seam (world): Map::Load("map_01.map"); g_currentMap = g_pathMap = &g_map; camera (36, 9);
  //               PlacePlayer(2, 36, 9); AddCharacter(2, 36, 9, 0).
  return true;
}
