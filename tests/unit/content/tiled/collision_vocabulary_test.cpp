// The spellings that mark a cell as blocked, the names that make a layer a collision layer, the
// layers a user names, and the cells with nothing drawn: each a table over small maps built here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/tiled/convert/walls.h"
#include "content/tiled/layer_choice.h"
#include "content/tiled/tiled_map.h"
#include "content/tiled/walkability.h"

namespace {

using namespace tiled;

// `width` x 1 cells of an image-collection tileset's tile 0 (gid 1), which holds `properties`;
// `gids` overrides the layer's cells.
Map OneRow(int32_t width, const Properties& properties, std::vector<uint32_t> gids = {}) {
  Map map;
  map.path = "m.tmx";
  map.orientation = "isometric";
  map.width = width;
  map.height = 1;
  map.tileWidth = 64;
  map.tileHeight = 32;
  Tileset tileset;
  tileset.name = "t";
  tileset.tiles[0].imagePath = "t.png";
  tileset.tiles[0].properties = properties;
  map.tilesets.push_back(tileset);
  Layer layer;
  layer.name = "ground";
  layer.width = width;
  layer.height = 1;
  layer.gids = gids.empty() ? std::vector<uint32_t>(static_cast<size_t>(width), 1) : std::move(gids);
  map.layers.push_back(layer);
  return map;
}

TEST(CollisionVocabulary, TilePropertiesBlockInEachSpelling) {
  struct Case {
    const char* name;
    const char* value;
    bool blocked;
  };
  const Case cases[] = {
      {"isWalkable", "false", true},     {"ISWALKABLE", "0", true},      {"isWalkable", "true", false},
      {"walkable", "False", true},       {"noStand", "true", true},      {"nostand", "1", true},
      {"noStand", "false", false},       {"CollisionType", "Box", true}, {"collisiontype", "wall", true},
      {"CollisionType", "none", false},  {"CollisionType", "NONE", false}, {"CollisionType", "", false},
      {"blocked", "true", true},         {"collision", "true", true},    {"decoration", "true", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.value);
    const Map map = OneRow(1, {{c.name, c.value}});
    const Walkability walk(map, DefaultWalkRules());
    EXPECT_EQ(walk.Blocked(0, 0), c.blocked);
  }
}

TEST(CollisionVocabulary, LayerNamesThatMeanCollision) {
  struct Case {
    const char* name;
    bool collision;
  };
  const Case cases[] = {
      {"collision", true},   {"Collision", true},  {"PlayerLevelCollider", true}, {"walkability", true},
      {"Blocking", true},    {"Boundry", true},    {"outer boundary", true},      {"Colliders", true},
      {"ground", false},     {"Walkable", false},  {"Blocks", false},             {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CollisionLayerName(c.name), c.collision);
    Layer layer;
    layer.name = c.name;
    EXPECT_EQ(IsCollisionLayer(layer), c.collision);
    layer.collision = true;  // chosen by the user: whatever its name
    EXPECT_TRUE(IsCollisionLayer(layer));
  }
}

// A collision layer's tiles block, and count as nothing drawn; a user's collision layer blocks
// even when the rules keep none.
TEST(CollisionVocabulary, CollisionLayersBlockAndDrawNothing) {
  for (const bool defaults : {true, false}) {
    SCOPED_TRACE(defaults ? "default rules" : "no default rules");
    WalkRules rules;
    if (defaults) rules = DefaultWalkRules();
    else rules.collisionLayer = rules.shapes = false;
    Map map = OneRow(3, {}, {1, 1, 0});
    Layer marks = map.layers[0];
    marks.name = "PlayerLevelCollider";
    marks.gids = {1, 0, 1};
    map.layers.push_back(marks);
    Layer chosen = marks;
    chosen.name = "water";
    chosen.gids = {0, 1, 0};
    chosen.collision = true;
    map.layers.push_back(chosen);
    convert::Walls walls(map, rules);
    std::string error;
    ASSERT_TRUE(convert::MarkObjects(map, walls, error)) << error;
    EXPECT_EQ(walls.walk.Blocked(0, 0), defaults);  // by its name
    EXPECT_TRUE(walls.walk.Blocked(1, 0));          // chosen
    EXPECT_TRUE(walls.walk.Blocked(2, 0));          // only a collision layer's tile: nothing drawn
    EXPECT_TRUE(walls.walk.HasGround(0, 0));
    EXPECT_FALSE(walls.walk.Drawn(2, 0));
  }
}

TEST(CollisionVocabulary, CellsWithNothingDrawnBlock) {
  Map map = OneRow(5, {}, {1, 0, 0, 0, 0});
  Layer hidden = map.layers[0];
  hidden.name = "hidden";
  hidden.visible = false;
  hidden.gids = {0, 1, 0, 0, 0};
  map.layers.push_back(hidden);
  Layer clear = hidden;  // shown, but drawn at no opacity
  clear.name = "clear";
  clear.visible = true;
  clear.opacity = 0;
  clear.gids = {0, 0, 0, 1, 0};
  map.layers.push_back(clear);
  Layer things;
  things.kind = Layer::Kind::Objects;
  things.name = "things";
  Object crate;  // its foot point in the middle of cell (2, 0)
  crate.gid = 1;
  crate.x = 2.5 * 32;
  crate.y = 0.5 * 32;
  things.objects.push_back(crate);
  Object hiddenCrate = crate;  // on cell (3, 0) too, but hidden
  hiddenCrate.x = 3.5 * 32;
  hiddenCrate.visible = false;
  things.objects.push_back(hiddenCrate);
  map.layers.push_back(things);
  // The last cell lies outside the map as drawn (a staggered map's corner): the grid blocks it.
  map.onMap = {1, 1, 1, 1, 0};
  convert::Walls walls(map, DefaultWalkRules());
  std::string error;
  ASSERT_TRUE(convert::MarkObjects(map, walls, error)) << error;
  const bool blocked[] = {false, true, false, true, false};
  for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(walls.walk.Blocked(x, 0), blocked[x]) << x;
  EXPECT_EQ(walls.walk.Notes().front(), "blocked: 2 cells of the Tiled map: 2 by nothing drawn there");
}

TEST(CollisionVocabulary, WarningsWhenNobodyCanMove) {
  struct Case {
    const char* what;
    std::vector<uint32_t> gids;  // 3 x 3; 2 blocks
    std::string warning;         // empty: none
  };
  const Case cases[] = {
      {"all free", {1, 1, 1, 1, 1, 1, 1, 1, 1}, ""},
      {"one free cell beside the start, diagonally", {2, 2, 2, 2, 1, 2, 2, 2, 1}, ""},
      {"the start walled in", {2, 2, 2, 2, 1, 2, 2, 2, 2},
       "warning: no other cell can be reached from the start, Tiled tile (1, 1)"},
      {"every cell blocked", {2, 2, 2, 2, 2, 2, 2, 2, 2}, "warning: every cell of the map is blocked: nobody can move"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Map map = OneRow(3, {}, {});
    map.height = 3;
    map.tilesets[0].tiles[1].imagePath = "w.png";
    map.tilesets[0].tiles[1].properties = {{"solid", "true"}};
    map.layers[0].height = 3;
    map.layers[0].gids = c.gids;
    convert::Walls walls(map, DefaultWalkRules());
    std::string error;
    ASSERT_TRUE(convert::MarkObjects(map, walls, error)) << error;
    convert::NoteReach(map, 1, 1, walls);
    EXPECT_EQ(walls.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
  }
}

TEST(CollisionVocabulary, LayersNamedByTheUser) {
  Map map = OneRow(1, {});
  map.layers.push_back(map.layers[0]);
  map.layers[1].name = "Trees";
  map.layers.push_back(map.layers[0]);
  map.layers[2].name = "trees";
  std::string error;
  ASSERT_TRUE(ChooseLayers(map, {"TREES"}, {"Ground"}, error)) << error;
  EXPECT_TRUE(map.layers[0].visible);
  EXPECT_TRUE(map.layers[0].collision);
  EXPECT_FALSE(map.layers[1].visible);
  EXPECT_FALSE(map.layers[2].visible);
  EXPECT_FALSE(map.layers[1].collision);
  EXPECT_FALSE(ChooseLayers(map, {}, {"roof"}, error));
  EXPECT_EQ(error, "--collision-layer \"roof\": the map has no layer of that name");
}

}  // namespace
