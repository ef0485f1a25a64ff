#include "app/fps_counter.h"
#include "app/frame.h"
#include "app/frame_changes.h"
#include "app/globals.h"
#include "app/initialize.h"
#include "app/input.h"
#include "app/main_window.h"
#include "character/player_character.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*prevInstance*/, LPSTR /*cmdLine*/, int /*cmdShow*/) {
  g_hwnd = CreateMainWindow(instance);
  if (!Initialize()) return -1;

  // Working storage reused by every frame.
  MSG msg = {};
  SurfaceBuffer buffer = {};
  char scratch[256] = {};
  FrameChanges changes;

  for (;;) {
    // A sprite whose load failed is tried again at most once in the frame.
    g_map.Sprites().BeginFrame();
    // At most one message a frame; the loop never blocks on an empty queue.
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (GetMessageA(&msg, nullptr, 0, 0) == 0) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      // The window's picture was damaged (uncovered, restored): it is drawn again.
      if (msg.message == WM_PAINT) changes.Invalidate();
    }

    PollKeyboard();
    g_frameTime = GetTickCount();
    g_player.UpdateAll();
    // The map's own looping objects (animated tiles) on the same tick as the figures.
    g_map.AdvanceClocks();
    g_fpsCounter.Update(GetTickCount());

    // Everything above runs every frame, so messages, walks, clocks and the frame rate keep
    // their pace; only the drawing waits for a picture that differs from the one shown.
    if (!g_skipStillFrames) {
      RenderFrame(buffer, scratch);
    } else if (changes.WouldDiffer()) {
      if (RenderFrame(buffer, scratch)) {
        changes.Shown();
      } else {
        changes.Invalidate();
      }
    }
    Sleep(1);
  }
}
