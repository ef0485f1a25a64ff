#include "app/frame_changes.h"

#include "app/hud_message.h"

#include <cstdio>
#include <cstring>

#include "app/fps_counter.h"
#include "app/globals.h"
#include "map/map.h"
#include "render/renderer.h"
#include "sprite/animation.h"
#include "ui/ime_edit_box.h"

namespace {

bool Lost(IDirectDrawSurface7* surface) { return surface != nullptr && surface->IsLost() != DD_OK; }

void TakeRendererSnapshot(FrameSnapshot& snapshot) {
  Renderer& renderer = *g_renderer;
  snapshot.drawSurface = renderer.drawSurface;
  snapshot.primarySurface = renderer.primarySurface;
  snapshot.surfacesLost = Lost(renderer.primarySurface) || Lost(renderer.drawSurface);
  if (renderer.drawSurface == nullptr) return;
  const RECT shown = renderer.ShownArea();
  snapshot.shownArea = {static_cast<int32_t>(shown.left), static_cast<int32_t>(shown.top),
                        static_cast<int32_t>(shown.right), static_cast<int32_t>(shown.bottom)};
  // Present puts the picture at the client area's place on the screen.
  POINT origin{0, 0};
  ClientToScreen(renderer.window, &origin);
  snapshot.clientOrigin = {static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y)};
}

// Every object of the map with a clock: the characters' figures, and any animated scenery.
// The rest of the map changes only through the map's own calls (its revision).
void TakeWorldSnapshot(FrameSnapshot& snapshot) {
  const MapCamera& camera = g_map.Camera();
  snapshot.cameraX = camera.x;
  snapshot.cameraY = camera.y;
  snapshot.scrollX = camera.scrollX;
  snapshot.scrollY = camera.scrollY;
  snapshot.mapRevision = g_map.Revision();
  snapshot.spritesLoaded = g_map.Sprites().EntriesLoaded();
  snapshot.clockRunning = false;
  size_t count = 0;
  for (const DynamicObject& object : g_map.Objects()) {
    const Animation* animation = object.animation;
    if (animation == nullptr) continue;
    if (animation->running) snapshot.clockRunning = true;
    if (count == snapshot.animated.size()) snapshot.animated.emplace_back();
    FrameSnapshot::AnimatedLook& look = snapshot.animated[count++];
    look.x = object.x;
    look.y = object.y;
    look.z = object.z;
    look.spriteIndex = object.spriteIndex;
    look.actionName.assign(object.actionName, strnlen(object.actionName, sizeof(object.actionName)));
    look.directionKey = object.directionKey;
    look.animation = animation;
    look.timing = animation->timing;
    look.frameIndex = animation->frameIndex;
    look.attachPending = animation->attachPending;
  }
  snapshot.animated.resize(count);
}

// The HUD's texts as DrawHud formats them.
void TakeHudSnapshot(FrameSnapshot& snapshot) {
  std::snprintf(snapshot.frameRate, sizeof(snapshot.frameRate), "%.2f", g_fpsCounter.framesPerSecond);
  snapshot.textLength = g_editBox.length;
  const ImeState& ime = g_editBox.imeState;
  snapshot.languageName.assign(ime.languageName, strnlen(ime.languageName, sizeof(ime.languageName)));
  snapshot.text.assign(g_editBox.text, strnlen(g_editBox.text, sizeof(g_editBox.text)));
  const char* message = HudMessageAt(g_frameTime);
  snapshot.hudMessage.assign(message != nullptr ? message : "");
}

}  // namespace

void TakeFrameSnapshot(FrameSnapshot& snapshot) {
  TakeRendererSnapshot(snapshot);
  TakeWorldSnapshot(snapshot);
  TakeHudSnapshot(snapshot);
}

bool FrameChanges::WouldDiffer() {
  TakeFrameSnapshot(next_);
  // A lost surface draws nothing until the frame that meets it has restored it; a running
  // clock may step at any tick; a sprite that failed is tried again by the next drawing.
  if (!shownValid_ || retryLoads_ || next_.surfacesLost || next_.clockRunning || shown_.clockRunning ||
      next_.drawSurface == nullptr) {
    return true;
  }
  return !(next_ == shown_);
}

void FrameChanges::Shown() {
  TakeFrameSnapshot(shown_);
  shownValid_ = true;
  retryLoads_ = g_map.Sprites().LoadFailedThisFrame();
}
