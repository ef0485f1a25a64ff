#include "app/hud.h"

#include <cstdio>

#include "app/fps_counter.h"
#include "app/globals.h"
#include "app/hud_message.h"
#include "ui/ime_edit_box.h"

namespace {

// COLORREF order is 0x00BBGGRR, so this is blue.
constexpr COLORREF kHudColor = 0xFF0000;
// Red, for a message line: it says something went wrong.
constexpr COLORREF kMessageColor = 0x0000FF;

}  // namespace

HRESULT DrawHud(Renderer& renderer, char (&scratch)[256]) {
  IDirectDrawSurface7* surface = renderer.drawSurface;
  // False once the surfaces were lost: `surface` may be gone, nothing more is drawn.
  const auto draw = [&](int32_t x, int32_t y, const char* text, COLORREF color = kHudColor) {
    return renderer.DrawText(surface, x, y, color, text) != DDERR_SURFACELOST;
  };
  std::snprintf(scratch, sizeof(scratch), "%.2f", g_fpsCounter.framesPerSecond);
  if (!draw(50, 50, scratch)) return DDERR_SURFACELOST;
  std::snprintf(scratch, sizeof(scratch), "%d", g_editBox.length);
  // The same buffer twice, not formatted anew.
  if (!draw(50, 70, scratch) || !draw(50, 90, scratch)) return DDERR_SURFACELOST;
  if (!draw(50, 460, g_editBox.imeState.languageName) || !draw(120, 460, g_editBox.text)) return DDERR_SURFACELOST;
  // Only while there is one: without a message the HUD is the five texts above.
  if (const char* message = HudMessageAt(g_frameTime); message != nullptr && !draw(50, 440, message, kMessageColor))
    return DDERR_SURFACELOST;
  return 0;
}
