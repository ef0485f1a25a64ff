#include "app/frame.h"

#include "app/globals.h"
#include "app/hud.h"
#include "map/map.h"
#include "render/renderer.h"
#include "ui/ime_edit_box.h"

void RenderFrame(SurfaceBuffer& buffer, char (&scratch)[256]) {
  // The shown area starts at the surface's top-left corner, so the map is drawn at the same
  // place relative to `firstPixel` as into the whole surface, and every shown pixel comes out
  // the same.
  RECT shown = g_renderer->ShownArea();
  g_renderer->ColorFill(g_renderer->drawSurface, 0, &shown);
  g_renderer->GetSurfaceBuffer(g_renderer->drawSurface, &buffer, &shown);
  g_map.Draw(buffer, /*centreX=*/320, /*centreY=*/240);
  g_editBox.Render();
  DrawHud(*g_renderer, scratch);
  g_renderer->Present();
}
