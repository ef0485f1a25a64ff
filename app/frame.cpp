#include "app/frame.h"

#include "app/globals.h"
#include "app/hud.h"
#include "map/map.h"
#include "render/renderer.h"
#include "ui/ime_edit_box.h"

bool RenderFrame(SurfaceBuffer& buffer, char (&scratch)[256]) {
  if (!g_renderer->ReadyToDraw()) return false;
  // The shown area starts at the surface's top-left corner, so the map is drawn at the same
  // place relative to `firstPixel` as into the whole surface, and every shown pixel comes out
  // the same.
  RECT shown = g_renderer->ShownArea();
  // A lost surface has been restored by the call that met it; what was drawn so far is gone,
  // so the rest of this frame is dropped and the next one draws everything anew.
  if (g_renderer->ColorFill(g_renderer->drawSurface, 0, &shown) == DDERR_SURFACELOST) return false;
  if (g_renderer->GetSurfaceBuffer(g_renderer->drawSurface, &buffer, &shown) == DDERR_SURFACELOST) return false;
  g_map.Draw(buffer, /*centreX=*/320, /*centreY=*/240);
  g_editBox.Render();
  if (DrawHud(*g_renderer, scratch) == DDERR_SURFACELOST) return false;
  return g_renderer->Present() == 0;
}
