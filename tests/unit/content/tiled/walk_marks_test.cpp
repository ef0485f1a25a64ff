// The marks maps carry for walking, as the readers give them, and where the start goes when
// a map names none.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "content/tiled/start_placement.h"
#include "content/tiled/tiled_map.h"

namespace {

// One property of each kind, on a tile (with two collision shapes, a class and an animation)
// and on a layer, in both forms: the values come out as the same text.
TEST(WalkMarks, PropertiesAndShapesReadAlikeFromBothForms) {
  // The forms differ where the reader has to even them out: terrain has no type here, and note
  // keeps its value as element text with a real line break instead of a value attribute.
  const std::string tmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map orientation="isometric" width="1" height="1" tilewidth="64" tileheight="32">
 <tileset firstgid="1" name="t" tilewidth="64" tileheight="32" tilecount="1" columns="1">
  <image source="t.png" width="64" height="32"/>
  <tile id="0" type="Player Spawn">
   <properties>
    <property name="walkable" type="bool" value="false"/>
    <property name="cost" type="int" value="3"/>
    <property name="height" type="float" value="2"/>
    <property name="slope" type="float" value="0.5"/>
    <property name="terrain" value="Ice"/>
    <property name="note">two
lines</property>
   </properties>
   <objectgroup draworder="index">
    <object id="1" x="0" y="0" width="8" height="8"/>
    <object id="2" x="8" y="8"><polygon points="0,0 4,0 0,4"/></object>
   </objectgroup>
   <animation>
    <frame tileid="0" duration="120"/>
    <frame tileid="0" duration="-5"/>
   </animation>
  </tile>
 </tileset>
 <layer id="1" name="walls" width="1" height="1">
  <properties><property name="solid" type="bool" value="true"/></properties>
  <data encoding="csv">1</data>
 </layer>
</map>
)";
  // The same map with typed JSON values. The height is written 2.0 here and 2 above, yet both must
  // give the text "2", while 0.5 keeps its fraction.
  const std::string tmj = R"({"orientation":"isometric", "width":1, "height":1, "tilewidth":64, "tileheight":32,
  "tilesets":[{"firstgid":1, "name":"t", "tilewidth":64, "tileheight":32, "tilecount":1, "columns":1,
    "image":"t.png", "imagewidth":64, "imageheight":32,
    "tiles":[{"id":0, "type":"Player Spawn",
      "animation":[{"tileid":0, "duration":120}, {"tileid":0, "duration":-5}], "properties":[
      {"name":"walkable", "type":"bool", "value":false}, {"name":"cost", "type":"int", "value":3},
      {"name":"height", "type":"float", "value":2.0}, {"name":"slope", "type":"float", "value":0.5},
      {"name":"terrain", "type":"string", "value":"Ice"}, {"name":"note", "type":"string", "value":"two\nlines"}],
      "objectgroup":{"draworder":"index", "objects":[{"id":1, "x":0, "y":0, "width":8, "height":8},
        {"id":2, "x":8, "y":8, "polygon":[{"x":0, "y":0}, {"x":4, "y":0}, {"x":0, "y":4}]}]}}]}],
  "layers":[{"id":1, "name":"walls", "type":"tilelayer", "width":1, "height":1, "data":[1],
    "properties":[{"name":"solid", "type":"bool", "value":true}]}]})";
  // The loop below compares by index, so this list also fixes the order: properties must come out
  // in the order the map writes them.
  const tiled::Properties expected = {{"walkable", "false"}, {"cost", "3"}, {"height", "2"},
                                      {"slope", "0.5"},      {"terrain", "Ice"}, {"note", "two\nlines"}};
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? ".tmj" : ".tmx");
    tiled::Map map;
    std::string error;
    const std::string& text = json ? tmj : tmx;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // Asserted, not just expected: after a failed parse the at(0) calls below could throw and hide
    // the reader's message.
    ASSERT_TRUE(json ? tiled::ParseTmj("m.tmj", bytes, text.size(), map, error)
                     : tiled::ParseTmx("m.tmx", bytes, text.size(), map, error))
        << error;
    const tiled::TilesetTile& tile = map.tilesets.at(0).tiles.at(0);
    // The sizes must agree before the loop, which indexes the tile's properties up to the expected
    // count.
    ASSERT_EQ(tile.properties.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(tile.properties[i].name, expected[i].name);
      EXPECT_EQ(tile.properties[i].value, expected[i].value) << expected[i].name;
    }
    // This is a count of the collision objects, whatever their form: the 8 x 8 rectangle and the
    // polygon make 2.
    EXPECT_EQ(tile.shapes, 2);
    EXPECT_EQ(tile.type, "Player Spawn");
    // A negative duration is read as 0: shown for a frame.
    ASSERT_EQ(tile.animation.size(), 2u);
    // Frames name a tile by its id within the tileset, counted from 0. The layer's cell value 1 is
    // the same tile with firstgid 1 added.
    EXPECT_EQ(tile.animation[0].localId, 0u);
    EXPECT_EQ(tile.animation[0].duration, 120);
    EXPECT_EQ(tile.animation[1].duration, 0);
    ASSERT_EQ(map.layers.size(), 1u);
    ASSERT_EQ(map.layers[0].properties.size(), 1u);
    EXPECT_EQ(map.layers[0].properties[0].value, "true");
  }
}

// An animation longer than the reader holds is refused with a message naming the tile.
TEST(WalkMarks, AnAnimationOfTooManyFramesIsRefused) {
  // Both sides of the limit: the longest animation that is still read, and one frame more. With
  // the limit in the message below, these are 1024 and 1025 frames.
  for (const size_t frames : {tiled::kMaxAnimationFrames, tiled::kMaxAnimationFrames + 1}) {
    std::string animation;
    for (size_t i = 0; i < frames; ++i) animation += "<frame tileid=\"0\" duration=\"10\"/>";
    // The frames are spliced in between two raw strings. Each names tile 0, the only tile of the
    // set, so nothing but their number differs between the two runs.
    const std::string tmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map orientation="isometric" width="1" height="1" tilewidth="64" tileheight="32">
 <tileset firstgid="1" name="t" tilewidth="64" tileheight="32" tilecount="1" columns="1">
  <image source="t.png" width="64" height="32"/>
  <tile id="0"><animation>)" + animation + R"(</animation></tile>
 </tileset>
 <layer id="1" name="ground" width="1" height="1"><data encoding="csv">1</data></layer>
</map>
)";
    tiled::Map map;
    std::string error;
    const bool read = tiled::ParseTmx("m.tmx", reinterpret_cast<const uint8_t*>(tmx.data()), tmx.size(), map, error);
    // The read must succeed exactly when the count equals the limit. The error text is printed in
    // case the longest allowed animation is refused.
    EXPECT_EQ(read, frames == tiled::kMaxAnimationFrames) << error;
    if (!read) {
      // The limit is spelled out in this text, so a change of kMaxAnimationFrames needs a change
      // here as well.
      EXPECT_EQ(error, "m.tmx: tileset \"t\", tile 0: an animation of more than 1024 frames");
    }
  }
}

// 60 x 30, centre between (29, 14) and (30, 15): each test a cell fails moves the pick down
// the preference list.
TEST(WalkMarks, TheStartPrefersClearReachableFreeGroundNearestTheCentre) {
  using Cells = std::set<std::pair<int32_t, int32_t>>;
  // One row of the table: which cells fail which test, and the cell and rank that PickStart must
  // then return. Four cells are equally near the centre; the expected picks take the upper row
  // first and the left cell first within it, so with (29, 14) blocked the answer is (30, 14), not
  // (29, 15).
  struct Case {
    const char* name;
    Cells blocked;
    bool noGround;
    // The pair (-1, -1) is no cell of the map: its presence means that every cell is covered.
    Cells covered;
    bool smallRegionLeft;  // columns 0..39 are not in the largest region
    tiled::StartCell expected;
  } cases[] = {
      {"open ground", {}, false, {}, false, {29, 14, 0}},
      {"the nearest blocked", {{29, 14}}, false, {}, false, {30, 14, 0}},
      {"the nearest behind a standing object", {}, false, {{29, 14}, {30, 14}, {29, 15}}, false, {30, 15, 0}},
      {"outside the largest region", {}, false, {}, true, {40, 14, 0}},
      {"every reachable cell covered", {}, false, {{-1, -1}}, false, {29, 14, 1}},
      {"no ground at all", {}, true, {}, false, {29, 14, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tests are callbacks that hold the current case by reference, so they are built anew for
    // each case and used only within its pass.
    tiled::StartCellTests tests;
    tests.free = [&](int32_t x, int32_t y) { return c.blocked.count({x, y}) == 0; };
    tests.ground = [&](int32_t, int32_t) { return !c.noGround; };
    // With the flag set, only columns 40 to 59 are reachable. Column 40 is the nearest of them to
    // the centre, and the upper of the two middle rows wins, which gives (40, 14).
    tests.reachable = [&](int32_t x, int32_t) { return !c.smallRegionLeft || x >= 40; };
    tests.covered = [&](int32_t x, int32_t y) { return c.covered.count({-1, -1}) != 0 || c.covered.count({x, y}) != 0; };
    const tiled::StartCell cell = tiled::PickStart(60, 30, tests);
    EXPECT_EQ(cell.x, c.expected.x);
    EXPECT_EQ(cell.y, c.expected.y);
    // The rank tells how far the pick had to give way: 0 when a cell passes all the tests, 1 when
    // the only fault is being covered, and 3 when no cell has ground.
    EXPECT_EQ(cell.rank, c.expected.rank);
  }
}

// Names, types and classes as authors write them: case, spaces, underscores and hyphens do
// not matter; other words, and words that merely contain a start word, do not mark the start.
TEST(WalkMarks, StartWordsIgnoreCaseAndSeparators) {
  // Joined and separated spellings must match alike, such as mainPlayer and main_player. The entry
  // start.position shows that a dot between words does no harm either.
  for (const char* word : {"start", "Start", "SPAWN", "player", "Player", "mainPlayer", "main_player", "Player spawn",
                           "player-spawn", "playerStart", "Player Start", "spawn point", "Spawn_Point", "PlayerSpawnPoint",
                           "start.position", "hero"}) {
    EXPECT_TRUE(tiled::IsStartWord(word)) << word;
  }
  // The whole text must be a start word: restart and spawner contain one, enemy spawn adds a word
  // and player 2 adds a digit, so none of them counts. Empty text does not count either.
  for (const char* word : {"", "spawner", "enemy spawn", "players", "npc", "starts", "restart", "player 2", "door"}) {
    EXPECT_FALSE(tiled::IsStartWord(word)) << word;
  }
  struct TileCase {
    const char* name;
    tiled::TilesetTile tile;
    bool marks;
  };
  // A property marks the start only when its name is a start word and its value says yes, as true
  // or 1. So start with false fails on its value, and walkable with true fails on its name. The
  // tiles are filled by position, so a change in the member order of TilesetTile changes what
  // these braces set.
  const TileCase tiles[] = {
      {"class player", {"", "player", {}, 0, {}}, true},
      {"type Player_Spawn", {"", "Player_Spawn", {}, 0, {}}, true},
      {"property player true", {"", "", {{"player", "true"}}, 0, {}}, true},
      {"property Spawn 1", {"", "", {{"Spawn", "1"}}, 0, {}}, true},
      {"property start false", {"", "", {{"start", "false"}}, 0, {}}, false},
      {"property named otherwise", {"", "", {{"walkable", "true"}}, 0, {}}, false},
      {"class tree", {"", "tree", {}, 0, {}}, false},
  };
  for (const TileCase& c : tiles) EXPECT_EQ(tiled::TileMarksStart(c.tile), c.marks) << c.name;
}

}  // namespace
