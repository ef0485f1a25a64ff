// The marks maps carry for walking, as the readers give them, and where the start goes when
// a map names none.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "content/tiled/start_placement.h"
#include "content/tiled/tiled_map.h"

namespace {

// One property of each kind, on a tile (with two collision shapes) and on a layer, in both
// forms: the values come out as the same text.
TEST(WalkMarks, PropertiesAndShapesReadAlikeFromBothForms) {
  const std::string tmx = R"(<?xml version="1.0" encoding="UTF-8"?>
<map orientation="isometric" width="1" height="1" tilewidth="64" tileheight="32">
 <tileset firstgid="1" name="t" tilewidth="64" tileheight="32" tilecount="1" columns="1">
  <image source="t.png" width="64" height="32"/>
  <tile id="0">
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
  </tile>
 </tileset>
 <layer id="1" name="walls" width="1" height="1">
  <properties><property name="solid" type="bool" value="true"/></properties>
  <data encoding="csv">1</data>
 </layer>
</map>
)";
  const std::string tmj = R"({"orientation":"isometric", "width":1, "height":1, "tilewidth":64, "tileheight":32,
  "tilesets":[{"firstgid":1, "name":"t", "tilewidth":64, "tileheight":32, "tilecount":1, "columns":1,
    "image":"t.png", "imagewidth":64, "imageheight":32,
    "tiles":[{"id":0, "properties":[
      {"name":"walkable", "type":"bool", "value":false}, {"name":"cost", "type":"int", "value":3},
      {"name":"height", "type":"float", "value":2.0}, {"name":"slope", "type":"float", "value":0.5},
      {"name":"terrain", "type":"string", "value":"Ice"}, {"name":"note", "type":"string", "value":"two\nlines"}],
      "objectgroup":{"draworder":"index", "objects":[{"id":1, "x":0, "y":0, "width":8, "height":8},
        {"id":2, "x":8, "y":8, "polygon":[{"x":0, "y":0}, {"x":4, "y":0}, {"x":0, "y":4}]}]}}]}],
  "layers":[{"id":1, "name":"walls", "type":"tilelayer", "width":1, "height":1, "data":[1],
    "properties":[{"name":"solid", "type":"bool", "value":true}]}]})";
  const tiled::Properties expected = {{"walkable", "false"}, {"cost", "3"}, {"height", "2"},
                                      {"slope", "0.5"},      {"terrain", "Ice"}, {"note", "two\nlines"}};
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? ".tmj" : ".tmx");
    tiled::Map map;
    std::string error;
    const std::string& text = json ? tmj : tmx;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    ASSERT_TRUE(json ? tiled::ParseTmj("m.tmj", bytes, text.size(), map, error)
                     : tiled::ParseTmx("m.tmx", bytes, text.size(), map, error))
        << error;
    const tiled::TilesetTile& tile = map.tilesets.at(0).tiles.at(0);
    ASSERT_EQ(tile.properties.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(tile.properties[i].name, expected[i].name);
      EXPECT_EQ(tile.properties[i].value, expected[i].value) << expected[i].name;
    }
    EXPECT_EQ(tile.shapes, 2);
    ASSERT_EQ(map.layers.size(), 1u);
    ASSERT_EQ(map.layers[0].properties.size(), 1u);
    EXPECT_EQ(map.layers[0].properties[0].value, "true");
  }
}

// 60 x 30: the cells that keep the whole map on the grid are columns 0..36 of rows 20..29.
TEST(WalkMarks, TheStartPrefersFreeGroundThatKeepsTheMapWhole) {
  using Cells = std::set<std::pair<int32_t, int32_t>>;
  struct Case {
    const char* name;
    Cells blocked;
    bool groundOnlyRight;  // ground only in columns 40 and beyond
    bool noGround;
    tiled::StartCell expected;
  } cases[] = {
      {"open ground", {}, false, false, {29, 20, true, true}},
      {"the nearest blocked", {{29, 20}}, false, false, {30, 20, true, true}},
      {"no ground where the map stays whole", {}, true, false, {29, 20, true, false}},
      {"nowhere free where the map stays whole", {}, false, false, {29, 14, false, true}},
      {"no ground at all", {}, false, true, {29, 20, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool wholeBlocked = std::string(c.name) == "nowhere free where the map stays whole";
    auto free = [&](int32_t x, int32_t y) { return c.blocked.count({x, y}) == 0 && !(wholeBlocked && x <= 36 && y >= 20); };
    auto ground = [&](int32_t x, int32_t) { return !c.noGround && (!c.groundOnlyRight || x >= 40); };
    const tiled::StartCell cell = tiled::PlaceStart(60, 30, free, ground);
    EXPECT_EQ(cell.x, c.expected.x);
    EXPECT_EQ(cell.y, c.expected.y);
    EXPECT_EQ(cell.wholeMapOnGrid, c.expected.wholeMapOnGrid);
    EXPECT_EQ(cell.onGround, c.expected.onGround);
  }
}

}  // namespace
