#include "app/input.h"

#include "app/globals.h"
#include "character/player_character.h"
#include "map/map.h"

int32_t g_pickedTileX = 0;
int32_t g_pickedTileY = 0;
bool g_leftButtonHeld = false;

namespace {

// The same centre the frame draws the map around.
constexpr int32_t kViewCentreX = 320;
constexpr int32_t kViewCentreY = 240;

bool Held(int virtualKey) { return GetKeyState(virtualKey) < 0; }

// Later tests override earlier ones; Right with Down wins over everything.
void PollArrows() {
  const bool up = Held(VK_UP);
  const bool down = Held(VK_DOWN);
  const bool left = Held(VK_LEFT);
  const bool right = Held(VK_RIGHT);
  if (!up && !down && !left && !right) return;
  Direction direction = -1;
  if (up) direction = 3;
  if (down) direction = 7;
  if (left) direction = 5;
  if (right) direction = 1;
  if (up && left) direction = 4;
  if (down && left) direction = 6;
  if (right && up) direction = 2;
  if (right && down) direction = 0;
  g_player.Walk(direction);
}

// Each held key walks in turn; once one has started a step the later calls do nothing, so
// the first walkable one in the order W, S, A, D wins.
void PollLetters() {
  Character* character = g_player.FindCharacter(0);
  if (character == nullptr) return;
  if (Held('W')) character->Walk(2);
  if (Held('S')) character->Walk(6);
  if (Held('A')) character->Walk(4);
  if (Held('D')) character->Walk(0);
}

}  // namespace

void PollKeyboard() {
  PollArrows();
  PollLetters();
}

void HandleMouseMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      // Both halves unsigned: positions left of or above the window come out large.
      const int32_t pointerX = static_cast<int32_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
      const int32_t pointerY =
          static_cast<int32_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
      g_map.ScreenToTile(kViewCentreX, kViewCentreY, pointerX, pointerY, &g_pickedTileX,
                         &g_pickedTileY);
      if (g_leftButtonHeld) g_player.RequestPath(g_pickedTileX, g_pickedTileY);
      break;
    }
    case WM_LBUTTONDOWN:
      g_leftButtonHeld = true;
      break;
    case WM_LBUTTONUP:
      g_leftButtonHeld = false;
      g_player.RequestPath(g_pickedTileX, g_pickedTileY);
      break;
    default:
      break;
  }
}
