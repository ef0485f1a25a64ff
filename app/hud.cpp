#include "app/hud.h"

#include <cstdio>

#include "app/fps_counter.h"
#include "app/globals.h"
#include "ui/ime_edit_box.h"

namespace {

// COLORREF order is 0x00BBGGRR, so this is blue.
constexpr COLORREF kHudColor = 0xFF0000;

}  // namespace

void DrawHud(Renderer& renderer, char (&scratch)[256]) {
  IDirectDrawSurface7* surface = renderer.drawSurface;
  std::snprintf(scratch, sizeof(scratch), "%.2f", g_fpsCounter.framesPerSecond);
  renderer.DrawText(surface, 50, 50, kHudColor, scratch);

  std::snprintf(scratch, sizeof(scratch), "%d", g_editBox.length);
  renderer.DrawText(surface, 50, 70, kHudColor, scratch);
  // The same buffer again, not formatted anew.
  renderer.DrawText(surface, 50, 90, kHudColor, scratch);
  renderer.DrawText(surface, 50, 460, kHudColor, g_editBox.imeState.languageName);
  renderer.DrawText(surface, 120, 460, kHudColor, g_editBox.text);
}
