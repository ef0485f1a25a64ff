#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "character/map_refs.h"
#include "character/player_character.h"
#include "content/sprite_writer.h"
#include "map/map.h"
#include "sprite/frame_globals.h"
#include "sprite/sprite.h"
#include "tests/unit/map/map_test_support.h"

namespace {

constexpr int32_t kFramesPerStep = 3;
// 160 / speed 16: each frame lasts 10 ms.
constexpr int32_t kFrameDelay = 160;

// Frame i of direction d is offset by (10 d + i, -i): every frame of every direction differs.
int16_t OffsetX(int32_t direction, int32_t frame) { return static_cast<int16_t>(10 * direction + frame); }
int16_t OffsetY(int32_t /*direction*/, int32_t frame) { return static_cast<int16_t>(-frame); }

class CharacterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteFile sprite;
    for (int32_t d = 0; d < 8; ++d) {
      SpriteFileAction action{"walk", d, {}};
      for (int32_t i = 0; i < kFramesPerStep; ++i) {
        SpriteFileFrame frame;
        frame.delay = kFrameDelay;
        frame.width = frame.height = 1;
        frame.hasPixels = true;
        frame.pixels = {0xFFFFFF};
        frame.offsetX = OffsetX(d, i);
        frame.offsetY = OffsetY(d, i);
        action.frames.push_back(frame);
      }
      sprite.actions.push_back(action);
    }
    ASSERT_TRUE(WriteSpriteFile("walker.spr", sprite));
    SpriteListEntry entry;
    entry.fileName = std::make_unique<char[]>(16);
    std::strcpy(entry.fileName.get(), "walker.spr");
    entry.spriteId = 2;
    map_.Sprites().Append(std::move(entry));
    MakeGrid(map_, 20, 20, {{7, 5}});
    g_currentMap = &map_;
    g_pathMap = &map_;
    g_bitsPerPixel = 32;
    g_frameTime = 5000;
    map_.SetCamera(MapCamera{5, 5, 0, 0});
  }

  // One pass of the frame loop: the clock moves 1 ms, the characters update, the map is drawn
  // (drawing is what first attaches an Animation to its action).
  void Frame(PlayerCharacter& player) {
    g_frameTime += 1;
    player.UpdateAll();
    std::vector<uint32_t> pixels(64 * 64);
    SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()),
                         reinterpret_cast<uint8_t*>(pixels.data() + pixels.size()), 64 * 4, 64,
                         64, 32};
    map_.Draw(buffer, 32, 32);
  }

  // Frames until `character` is at rest again; fails after a generous bound.
  int32_t FinishStep(PlayerCharacter& player, Character& character) {
    for (int32_t frames = 1; frames < 1000; ++frames) {
      Frame(player);
      if (!character.moving) return frames;
    }
    ADD_FAILURE() << "the step never ended";
    return -1;
  }

  Map map_;
};

TEST_F(CharacterTest, PlaceFillsTheMapObject) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.AddCharacter(/*spriteId=*/9, 5, 6, /*id=*/3);
  ASSERT_EQ(map_.Objects().size(), 2u);
  const DynamicObject& object = *player.mapObject;
  EXPECT_EQ(object.x, 5);
  EXPECT_EQ(object.x2, 5);
  EXPECT_EQ(object.y2, 5);
  EXPECT_EQ(object.spriteIndex, 0);
  EXPECT_STREQ(object.actionName, "walk");
  EXPECT_EQ(object.directionKey, 0);
  EXPECT_EQ(object.animation, &player.animation);
  EXPECT_TRUE(player.drivesCamera);
  EXPECT_EQ(player.id, -1);
  EXPECT_EQ(player.animation.speed, 16.0f);
  Character* other = player.FindCharacter(3);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->mapObject->spriteIndex, -1);
  EXPECT_FALSE(other->drivesCamera);
}

TEST_F(CharacterTest, WalkDuringAStepOrWithABadCodeChangesNothing) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.Walk(1);
  ASSERT_TRUE(player.moving);
  const uint32_t started = player.animation.frameStart;
  g_frameTime += 3;
  for (Direction d : {3, 8, -1}) {
    player.Walk(d);
    EXPECT_EQ(player.direction, 1);
    EXPECT_EQ(player.mapObject->directionKey, 1);
    EXPECT_EQ(player.animation.frameStart, started);
  }
  Character idle;
  idle.Place(2, 3, 3, 0);
  idle.direction = 4;
  idle.Walk(8);
  EXPECT_EQ(idle.direction, 4);
  EXPECT_FALSE(idle.moving);
}

TEST_F(CharacterTest, WalkTowardsABlockedTileOrOffTheGridOnlyTurns) {
  PlayerCharacter player;
  player.PlacePlayer(2, 6, 5);
  player.Walk(0);  // (7, 5) is blocked
  EXPECT_FALSE(player.moving);
  EXPECT_EQ(player.direction, 0);
  EXPECT_EQ(player.mapObject->directionKey, 0);
  player.Walk(4);
  player.animation.Stop();
  player.moving = false;

  Character corner;
  corner.Place(2, 0, 0, 0);
  corner.Walk(5);
  EXPECT_FALSE(corner.moving);
  EXPECT_EQ(corner.mapObject->directionKey, 5);
  EXPECT_EQ(corner.mapObject->x, 0);
}

TEST_F(CharacterTest, PlayerStepMovesTheCameraAndScrollsWithTheFrameOffsets) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.Walk(1);
  int32_t frames = 0;
  while (player.moving && frames < 1000) {
    Frame(player);
    ++frames;
    if (player.moving) {
      // During the step the scroll is minus the offsets of the frame being shown.
      const int32_t shown = player.animation.CurrentFrame();
      EXPECT_EQ(map_.Camera().scrollX, -OffsetX(1, shown));
      EXPECT_EQ(map_.Camera().scrollY, -OffsetY(1, shown));
    }
  }
  // Three frames of 10 ms each, at 1 ms a frame: each frame changes at the first update
  // more than 10 ms after it began.
  EXPECT_EQ(frames, 33);
  EXPECT_EQ(player.mapObject->x, 6);
  EXPECT_EQ(player.mapObject->y, 6);
  EXPECT_EQ(map_.Camera().x, 6);
  EXPECT_EQ(map_.Camera().y, 6);
  // Back on frame 0 of the stopped Animation.
  EXPECT_EQ(map_.Camera().scrollX, -OffsetX(1, 0));
  EXPECT_EQ(map_.Camera().scrollY, 0);
  EXPECT_FALSE(player.animation.running);
}

TEST_F(CharacterTest, OtherCharactersLeaveTheCameraAlone) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.AddCharacter(2, 5, 5, 0);
  Character& other = *player.FindCharacter(0);
  // Characters never block one another: both stand on (5, 5) and walk.
  other.Walk(2);
  ASSERT_TRUE(other.moving);
  FinishStep(player, other);
  EXPECT_EQ(other.mapObject->x, 5);
  EXPECT_EQ(other.mapObject->y, 6);
  EXPECT_EQ(map_.Camera().x, 5);
  EXPECT_EQ(map_.Camera().y, 5);
  EXPECT_EQ(map_.Camera().scrollX, 0);
}

// Three figures on one tile end a step in the same frame onto the same tile. Each move puts
// the mover before the figures already standing there, so the list shows the update order.
TEST_F(CharacterTest, UpdateAllMovesThePlayerFirstThenTheOthersInTheOrderAdded) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.AddCharacter(2, 5, 5, 1);
  player.AddCharacter(2, 5, 5, 2);
  Character& first = *player.FindCharacter(1);
  Character& second = *player.FindCharacter(2);
  for (Character* character : {static_cast<Character*>(&player), &first, &second})
    character->Walk(2);
  FinishStep(player, player);
  for (const Character* character : {static_cast<Character*>(&player), &first, &second}) {
    EXPECT_FALSE(character->moving);
    EXPECT_EQ(character->mapObject->x, 5);
    EXPECT_EQ(character->mapObject->y, 6);
  }
  // Player, first, second: the last one moved stands first.
  std::vector<const DynamicObject*> order;
  for (const DynamicObject& object : map_.Objects()) order.push_back(&object);
  EXPECT_EQ(order, (std::vector<const DynamicObject*>{&*second.mapObject, &*first.mapObject,
                                                      &*player.mapObject}));
}

TEST_F(CharacterTest, PathStepsAreTakenOneMoveAtATimeWithARestBetween) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.RequestPath(8, 6);
  ASSERT_NE(player.path, nullptr);
  ASSERT_EQ(player.path->Count(), 3);
  // (7, 5) is blocked: the route steps round it diagonally.
  std::vector<std::pair<int32_t, int32_t>> tiles;
  std::vector<bool> restedAfterMove;
  for (int32_t frame = 0; frame < 200; ++frame) {
    const int16_t x = player.mapObject->x, y = player.mapObject->y;
    Frame(player);
    if (player.mapObject->x != x || player.mapObject->y != y) {
      tiles.push_back({player.mapObject->x, player.mapObject->y});
      restedAfterMove.push_back(!player.moving);
    }
  }
  EXPECT_EQ(tiles, (std::vector<std::pair<int32_t, int32_t>>{{6, 5}, {7, 6}, {8, 6}}));
  EXPECT_EQ(restedAfterMove, (std::vector<bool>{true, true, true}));
  // The emptied Path stays until a request replaces it.
  ASSERT_NE(player.path, nullptr);
  EXPECT_EQ(player.path->Count(), 0);
}

TEST_F(CharacterTest, RequestWithoutResultKeepsAPathWithStepsLeft) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.RequestPath(5, 8);
  Path* original = player.path.get();
  ASSERT_NE(original, nullptr);
  ASSERT_EQ(player.path->Count(), 3);
  // A repeat finds nothing: the Path being followed stays.
  player.RequestPath(5, 8);
  EXPECT_EQ(player.path.get(), original);
  // So does a target outside the window.
  player.RequestPath(5, 30);
  EXPECT_EQ(player.path.get(), original);
  // Once the Path is used up, a request without a result leaves no Path.
  while (player.path->Count() > 0) player.path->PopFront();
  player.RequestPath(5, 30);
  EXPECT_EQ(player.path, nullptr);
}

TEST_F(CharacterTest, RequestDuringAStepIsSearchedFromTheTileTheStepBeganOn) {
  PlayerCharacter player;
  player.PlacePlayer(2, 2, 2);
  player.Walk(0);
  Frame(player);
  ASSERT_TRUE(player.moving);
  player.RequestPath(4, 2);
  ASSERT_NE(player.path, nullptr);
  EXPECT_EQ(std::vector<Direction>(player.path->Steps().begin(), player.path->Steps().end()),
            (std::vector<Direction>{0, 0}));
  // The step under way ends on (3, 2); the Path then runs on from there.
  for (int32_t frame = 0; frame < 200; ++frame) Frame(player);
  EXPECT_EQ(player.mapObject->x, 5);
  EXPECT_EQ(player.mapObject->y, 2);
}

TEST_F(CharacterTest, FindCharacterReturnsTheFirstAddedWithTheIdAndNeverThePlayer) {
  PlayerCharacter player;
  player.PlacePlayer(2, 5, 5);
  player.AddCharacter(2, 1, 1, 4);
  player.AddCharacter(2, 2, 2, 4);
  player.AddCharacter(2, 3, 3, 0);
  ASSERT_NE(player.FindCharacter(4), nullptr);
  EXPECT_EQ(player.FindCharacter(4)->mapObject->x, 1);
  EXPECT_EQ(player.FindCharacter(0)->mapObject->x, 3);
  EXPECT_EQ(player.FindCharacter(7), nullptr);
  EXPECT_EQ(player.FindCharacter(-1), nullptr);
  EXPECT_EQ(player.others.size(), 3u);
}

}  // namespace
