// The keyboard poll and the mouse handling against the global player on an open map, with
// key state coming through the platform's message queue on the memory host.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/input.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "platform/host.h"
#include "tests/unit/map/map_test_support.h"

namespace {

constexpr int32_t kStart = 10;

class InputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MakeGrid(g_map, 21, 21);
    g_currentMap = &g_map;
    g_pathMap = &g_map;
    g_map.SetCamera(MapCamera{kStart, kStart, 0, 0});
    // Sprite id 2 is not listed: the figures are never drawn, which walking does not need.
    g_player.PlacePlayer(2, kStart, kStart);
    g_player.AddCharacter(2, kStart, kStart, 0);
  }

  void SetUp() override {
    platform::ResetPlatform();
    host_ = std::make_unique<platform::MemoryHost>();
    platform::SetHost(host_.get());
    for (int32_t y = 0; y < g_map.Height(); ++y)
      for (int32_t x = 0; x < g_map.Width(); ++x) g_map.TileAt(x, y).blocked = 0;
    AtRest(g_player);
    AtRest(Other());
  }

  static Character& Other() { return *g_player.FindCharacter(0); }

  static void AtRest(Character& character) {
    character.animation.Stop();
    character.moving = false;
    character.direction = 0;
    character.path.reset();
  }

  // Presses the keys through the queue; taking the messages is what sets the key state.
  void Hold(const std::vector<int>& keys) {
    for (int key : keys) {
      platform::HostEvent event;
      event.kind = platform::HostEvent::Kind::KeyDown;
      event.vk = static_cast<uint32_t>(key);
      host_->QueueEvent(host_->Frame() + 1, event);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // The direction of the step PollKeyboard started for `character`, or none.
  static std::optional<Direction> Started(const Character& character) {
    if (!character.moving) return std::nullopt;
    return character.direction;
  }

  std::unique_ptr<platform::MemoryHost> host_;
};

TEST_F(InputTest, ArrowKeyCombinations) {
  const struct {
    std::vector<int> keys;
    std::optional<Direction> direction;
  } cases[] = {
      {{}, std::nullopt},
      {{VK_UP}, 3},
      {{VK_DOWN}, 7},
      {{VK_LEFT}, 5},
      {{VK_RIGHT}, 1},
      {{VK_UP, VK_DOWN}, 7},
      {{VK_LEFT, VK_RIGHT}, 1},
      {{VK_UP, VK_LEFT}, 4},
      {{VK_DOWN, VK_LEFT}, 6},
      {{VK_UP, VK_RIGHT}, 2},
      {{VK_DOWN, VK_RIGHT}, 0},
      {{VK_UP, VK_DOWN, VK_LEFT}, 6},
      {{VK_UP, VK_LEFT, VK_RIGHT}, 2},
      {{VK_UP, VK_DOWN, VK_RIGHT}, 0},
      {{VK_DOWN, VK_LEFT, VK_RIGHT}, 0},
      {{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    SetUp();
    Hold(c.keys);
    PollKeyboard();
    EXPECT_EQ(Started(g_player), c.direction);
    EXPECT_FALSE(Other().moving) << "arrows walk the player only";
  }
}

TEST_F(InputTest, HeldArrowsChangeNothingDuringAStep) {
  g_player.Walk(5);
  Hold({VK_UP});
  PollKeyboard();
  EXPECT_EQ(g_player.direction, 5);
  // The first poll after the step has ended takes the held key.
  AtRest(g_player);
  PollKeyboard();
  EXPECT_EQ(Started(g_player), 3);
}

TEST_F(InputTest, LetterKeysWalkTheCharacterWithIdZeroInTheOrderWSAD) {
  const struct {
    std::string name;
    std::vector<int> keys;
    std::vector<std::pair<int32_t, int32_t>> blocked;
    std::optional<Direction> started;
    Direction facing;
  } cases[] = {
      {"W", {'W'}, {}, 2, 2},
      {"S", {'S'}, {}, 6, 6},
      {"A", {'A'}, {}, 4, 4},
      {"D", {'D'}, {}, 0, 0},
      {"all four: W first", {'D', 'A', 'S', 'W'}, {}, 2, 2},
      {"W and D with direction 2 blocked", {'W', 'D'}, {{kStart, kStart + 1}}, 0, 0},
      {"S and A with direction 6 blocked", {'S', 'A'}, {{kStart, kStart - 1}}, 4, 4},
      {"W and S both blocked: faces the last held",
       {'W', 'S'}, {{kStart, kStart + 1}, {kStart, kStart - 1}}, std::nullopt, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (auto [x, y] : c.blocked) g_map.TileAt(x, y).blocked = 1;
    Hold(c.keys);
    PollKeyboard();
    EXPECT_EQ(Started(Other()), c.started);
    EXPECT_EQ(Other().direction, c.facing);
    EXPECT_FALSE(g_player.moving) << "letters walk the other character only";
  }
}

TEST_F(InputTest, LetterKeysDoNothingWithoutACharacterWithIdZero) {
  Character& other = Other();
  other.id = 5;
  Hold({'W', 'A', 'S', 'D'});
  PollKeyboard();
  other.id = 0;
  EXPECT_FALSE(other.moving);
  EXPECT_FALSE(g_player.moving);
}

LPARAM Point(uint32_t x, uint32_t y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

// Together, as the mouse state lives for the process: a click before any move, a drag over
// three tiles, and a move without the button.
TEST_F(InputTest, MouseMovesPickAndDragsRequestPaths) {
  // A click before any move requests a path to tile (0, 0), searched from the player's tile.
  ASSERT_EQ(g_pickedTileX, 0);
  ASSERT_EQ(g_pickedTileY, 0);
  HandleMouseMessage(WM_LBUTTONDOWN, 0, Point(999, 999));
  EXPECT_TRUE(g_leftButtonHeld);
  EXPECT_EQ(g_pickedTileX, 0) << "a press does not pick";
  HandleMouseMessage(WM_LBUTTONUP, 0, Point(999, 999));
  EXPECT_FALSE(g_leftButtonHeld);
  EXPECT_EQ(g_player.pathFinder.lastTargetX, 0);
  EXPECT_EQ(g_player.pathFinder.lastStartX, kStart);
  ASSERT_NE(g_player.path, nullptr);
  EXPECT_EQ(g_player.path->Count(), kStart);

  // Press, move over three tiles, release: a request on every move, to the tile it picked,
  // and once more on release to the last one.
  HandleMouseMessage(WM_LBUTTONDOWN, 0, 0);
  const std::pair<uint32_t, uint32_t> pointer[] = {{340, 250}, {360, 260}, {380, 270}};
  int32_t expectedX = kStart;
  for (auto [x, y] : pointer) {
    HandleMouseMessage(WM_MOUSEMOVE, 0, Point(x, y));
    ++expectedX;
    EXPECT_EQ(g_pickedTileX, expectedX);
    EXPECT_EQ(g_pickedTileY, kStart);
    EXPECT_EQ(g_player.pathFinder.lastTargetX, expectedX);
    ASSERT_NE(g_player.path, nullptr);
    EXPECT_EQ(g_player.path->Count(), expectedX - kStart);
  }
  g_player.path.reset();
  HandleMouseMessage(WM_LBUTTONUP, 0, 0);
  // The release repeats the last accepted request, which the finder answers with none.
  EXPECT_EQ(g_player.pathFinder.lastTargetX, kStart + 3);
  EXPECT_EQ(g_player.path, nullptr);

  // Without the button a move only picks; the pointer halves are unsigned.
  HandleMouseMessage(WM_MOUSEMOVE, 0, Point(0xFFFF, 0xFFFF));
  int32_t x = 0, y = 0;
  g_map.ScreenToTile(320, 240, 65535, 65535, &x, &y);
  EXPECT_EQ(g_pickedTileX, x);
  EXPECT_EQ(g_pickedTileY, y);
  EXPECT_GT(g_pickedTileX, 1000);
  EXPECT_EQ(g_player.pathFinder.lastTargetX, kStart + 3);
}

}  // namespace
