// Reloading the world on the memory host: the new files replace the running world between
// frames, the figures keep their tiles (or the nearest free ones), the camera and the text box
// stay, a world that cannot be loaded leaves the running one as it was, and a thousand reloads
// hold no more memory than the first few.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/world_reload.h"
#include "app/world_setup.h"
#include "character/player_character.h"
#include "content/byte_writer.h"
#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "fileio/start_tile.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "platform/host.h"
#include "sprite/sprite_list_writer.h"
#include "ui/ime_edit_box.h"
#include "world_sprites.h"

namespace {

constexpr int32_t kSide = 48;

// A world of kSide x kSide tiles whose blocked tiles are `blocked`, with the walker and one
// ground object, written into the working folder.
void WriteWorld(const std::vector<TileXY>& blocked, uint16_t side = kSide) {
  ASSERT_TRUE(content::WriteBytes("SpriteList.txt", EncodeSpriteList({{kWalkerSpriteId, "walker.spr"}})));
  ASSERT_TRUE(content::WriteBytes("walker.spr", EncodeSpriteFile(MakeWalkerSprite())));
  MapFile map;
  map.width = side;
  map.height = side;
  map.tiles.resize(static_cast<size_t>(side) * side);
  for (const TileXY& tile : blocked) map.tiles[static_cast<size_t>(tile.y) * side + tile.x].blocked = 1;
  map.statics.push_back({/*x=*/1, /*y=*/1, /*z=*/0, kWalkerSpriteId, "walk", 0});
  ASSERT_TRUE(WriteMapFile("map_01.map", map));
}

class WorldReloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    host_ = std::make_unique<platform::MemoryHost>();
    platform::SetHost(host_.get());
  }
  void TearDown() override { platform::SetHost(nullptr); }

  static TileXY PlayerTile() { return {g_player.mapObject->x, g_player.mapObject->y}; }
  static TileXY OtherTile() {
    const Character* other = g_player.FindCharacter(0);
    return {other->mapObject->x, other->mapObject->y};
  }

  std::unique_ptr<platform::MemoryHost> host_;
};

TEST_F(WorldReloadTest, NewTilesLoadAndTheFiguresTheCameraAndTheTextBoxStay) {
  WriteWorld({});
  ASSERT_EQ(SetUpWorld(), WorldSetup::kDone);
  std::strcpy(g_editBox.text, "typed");
  g_editBox.length = 5;
  // The player walks one tile east before the save.
  g_player.Walk(0);
  ASSERT_TRUE(g_player.moving);

  WriteWorld({{kStartTile.x + 5, kStartTile.y}});
  std::string error;
  ASSERT_TRUE(ReloadWorld(error)) << error;

  // A step under way ends where it began.
  EXPECT_EQ(PlayerTile().x, kStartTile.x);
  EXPECT_EQ(PlayerTile().y, kStartTile.y);
  EXPECT_FALSE(g_player.moving);
  EXPECT_EQ(g_map.Camera().x, kStartTile.x);
  EXPECT_EQ(g_map.Camera().y, kStartTile.y);
  EXPECT_EQ(g_map.TileAt(kStartTile.x + 5, kStartTile.y).blocked, 1);
  EXPECT_STREQ(g_editBox.text, "typed");
  EXPECT_EQ(g_editBox.length, 5);
  // Both figures stand in the new map's list, beside its one object; none of the old list.
  EXPECT_EQ(g_map.Objects().size(), 2u);
  EXPECT_EQ(g_map.StaticCount(), 1);
  // The figures walk on the new map at once.
  g_frameTime = 1000;
  g_player.Walk(0);
  EXPECT_TRUE(g_player.moving);
  for (uint32_t t = 1000; t < 5000 && g_player.moving; t += 16) {
    g_frameTime = t;
    g_player.UpdateAll();
  }
  EXPECT_EQ(PlayerTile().x, kStartTile.x + 1);
  EXPECT_EQ(g_map.Camera().x, kStartTile.x + 1);
}

TEST_F(WorldReloadTest, AFigureOnANowBlockedTileMovesToTheNearestFreeOneWithTheCamera) {
  WriteWorld({});
  ASSERT_EQ(SetUpWorld(), WorldSetup::kDone);
  // The start tile and its neighbours west and east are blocked: the nearest free tiles in a
  // straight line are north and south, and in row order the north one comes first.
  const int16_t x = kStartTile.x;
  const int16_t y = kStartTile.y;
  WriteWorld({{x, y}, {static_cast<int16_t>(x - 1), y}, {static_cast<int16_t>(x + 1), y}});
  std::string error;
  ASSERT_TRUE(ReloadWorld(error)) << error;
  EXPECT_EQ(PlayerTile().x, kStartTile.x);
  EXPECT_EQ(PlayerTile().y, kStartTile.y - 1);
  EXPECT_EQ(OtherTile().y, kStartTile.y - 1);
  EXPECT_EQ(g_map.Camera().x, kStartTile.x);
  EXPECT_EQ(g_map.Camera().y, kStartTile.y - 1);
}

TEST_F(WorldReloadTest, AWorldThatCannotBeLoadedLeavesTheRunningOne) {
  WriteWorld({});
  ASSERT_EQ(SetUpWorld(), WorldSetup::kDone);
  const Map::ObjectHandle player = g_player.mapObject;
  struct Case {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;  // empty: the file is removed
  };
  const Case cases[] = {
      {"no map", "map_01.map", {}},
      {"not a map", "map_01.map", {'N', 'O', 'T'}},
      {"no sprite list", "SpriteList.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWorld({{1, 2}});
    if (c.bytes.empty()) std::remove(c.file);
    else ASSERT_TRUE(content::WriteBytes(c.file, c.bytes));
    std::string error;
    EXPECT_FALSE(ReloadWorld(error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(g_map.TileAt(1, 2).blocked, 0);
    EXPECT_EQ(g_map.Width(), kSide);
    EXPECT_TRUE(g_player.mapObject == player);
    EXPECT_EQ(g_map.Objects().size(), 2u);
  }
  // The next good save loads.
  WriteWorld({{1, 2}});
  std::string error;
  EXPECT_TRUE(ReloadWorld(error)) << error;
  EXPECT_EQ(g_map.TileAt(1, 2).blocked, 1);
}

TEST(NearestFreeTileTest, FindsTheClosestFreeTile) {
  struct Case {
    const char* name;
    std::vector<TileXY> blocked;
    int32_t x, y;
    int32_t wantX, wantY;
  };
  const Case cases[] = {
      {"free stays", {}, 3, 3, 3, 3},
      {"off the grid comes in", {}, 40, -5, 9, 0},
      {"straight before diagonal", {{3, 3}, {3, 2}}, 3, 3, 2, 3},
      {"row order among equals", {{3, 3}}, 3, 3, 3, 2},
      {"second ring", {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}, 3, 3, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map map;
    map.ResetGrid(10, 10);
    for (const TileXY& tile : c.blocked) map.TileAt(tile.x, tile.y).blocked = 1;
    const TileXY found = NearestFreeTile(map, c.x, c.y);
    EXPECT_EQ(found.x, c.wantX);
    EXPECT_EQ(found.y, c.wantY);
  }
  Map full;
  full.ResetGrid(3, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) full.TileAt(x, y).blocked = 1;
  const TileXY none = NearestFreeTile(full, 7, 1);
  EXPECT_EQ(none.x, 2);
  EXPECT_EQ(none.y, 1);
}

// Memory in use by the heap (glibc's count; a sanitizer's allocator reports its own or none,
// and finds leaks itself).
size_t HeapInUse() { return mallinfo2().uordblks; }

TEST_F(WorldReloadTest, AThousandReloadsKeepMemoryFlat) {
  std::string error;
  WriteWorld({{3, 3}});
  ASSERT_EQ(SetUpWorld(), WorldSetup::kDone);
  const size_t objects = g_map.Objects().size();
  const auto reload = [&] {
    ASSERT_TRUE(ReloadWorld(error)) << error;
    // Every sprite loaded, as drawing would: the old ones must go with their map.
    for (int32_t i = 0; i < g_map.Sprites().Count(); ++i) g_map.Sprites().Get(i);
  };
  for (int i = 0; i < 10; ++i) reload();
  const size_t before = HeapInUse();
  for (int i = 0; i < 1000; ++i) reload();
  const size_t after = HeapInUse();
  EXPECT_EQ(g_map.Objects().size(), objects);
  // A leak of even one sprite a reload would pass this by far.
  EXPECT_LT(after, before + 256 * 1024) << "before " << before << " after " << after;
}

}  // namespace
