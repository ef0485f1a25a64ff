/*
 * Checks the order Map keeps in its object list, both when an object is inserted and when one is
 * moved. The tests fill a map with named objects and read the list back as names, so one
 * comparison covers the whole order. A handle from InsertObject must go on naming its own object,
 * even after a move has changed that object's place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "map/map.h"
#include "sprite/animation.h"
#include "tests/unit/map/map_test_support.h"

namespace {

// Both corners get the same tile, so the object covers just that one; snprintf cuts a name too
// long for actionName and still terminates it.
DynamicObject At(int16_t x, int16_t y, const char* name) {
  DynamicObject object;
  object.x = object.x2 = x;
  object.y = object.y2 = y;
  std::snprintf(object.actionName, sizeof object.actionName, "%s", name);
  return object;
}

std::vector<std::string> Order(const Map& map) {
  std::vector<std::string> names;
  for (const DynamicObject& object : map.Objects()) names.push_back(object.actionName);
  return names;
}

TEST(MapInsertObject, GoesBeforeTheFirstEntryAtOrInFrontOfIt) {
  struct Case {
    std::string name;
    std::vector<DynamicObject> existing;
    DynamicObject inserted;
    std::vector<std::string> expected;
  };
  // E1 at (4, 3) fails against the corner (6, 2) because 4 < 6, but passes against (4, 4) because
  // 4 >= 4 and 3 <= 4.
  DynamicObject house = At(6, 2, "house");  // covers (4..6, 2..4): front corner first
  house.x2 = 4;
  house.y2 = 4;
  // With N at (5, 5), E1 at (3, 7) is passed over since 3 < 5, while E2 at (6, 4) has x >= 5 and y
  // <= 5, so N lands before it.
  const Case cases[] = {
      {"between", {At(3, 7, "E1"), At(6, 4, "E2")}, At(5, 5, "N"), {"E1", "N", "E2"}},
      {"all entries behind", {At(1, 1, "E1"), At(4, 9, "E2")}, At(5, 5, "N"), {"E1", "E2", "N"}},
      {"empty list", {}, At(5, 5, "N"), {"N"}},
      {"same tile: drawn first, underneath", {At(5, 5, "E1")}, At(5, 5, "N"), {"N", "E1"}},
      // Only the second corner's test holds for E1 against the house.
      {"second corner", {At(4, 3, "E1")}, house, {"house", "E1"}},
      // Signed 16-bit comparison.
      {"negative coordinates", {At(-3, 2, "E1"), At(-1, -4, "E2")}, At(-2, -2, "N"),
       {"E1", "N", "E2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Map map;
    for (const DynamicObject& object : c.existing) map.AppendObject(object);
    Map::ObjectHandle handle = map.InsertObject(c.inserted);
    EXPECT_EQ(Order(map), c.expected);
    EXPECT_STREQ(handle->actionName, c.inserted.actionName);
  }
}

class MapMoveObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeGrid(map_, 10, 10, {{6, 5}});
    map_.AppendObject(At(2, 8, "back"));
    map_.AppendObject(At(9, 0, "front"));
  }
  Map map_;
};

TEST_F(MapMoveObjectTest, MoveOntoABlockedTileOrOffTheGridChangesNothing) {
  Map::ObjectHandle handle = map_.InsertObject(At(5, 5, "mover"));
  // From (5, 5) these steps lead to the blocked (6, 5), to x = -1 and to y = 10, one past the last
  // row. The z change of 4 must be dropped as well.
  for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-6, 0}, std::pair{0, 5}}) {
    Map::ObjectHandle before = handle;
    map_.MoveObject(handle, dx, dy, 4);
    EXPECT_EQ(handle, before);
    EXPECT_EQ(handle->x, 5);
    EXPECT_EQ(handle->y, 5);
    EXPECT_EQ(handle->z, 0);
    EXPECT_EQ(Order(map_), (std::vector<std::string>{"back", "mover", "front"}));
  }
}

TEST_F(MapMoveObjectTest, MoveShiftsBothCornersKeepsTheAnimationAndResorts) {
  DynamicObject mover = At(5, 5, "mover");
  mover.x2 = 4;
  mover.y2 = 6;
  mover.z = 1;
  mover.directionKey = 3;
  Animation clock;
  mover.animation = &clock;
  Map::ObjectHandle handle = map_.InsertObject(mover);
  ASSERT_EQ(Order(map_), (std::vector<std::string>{"back", "mover", "front"}));

  // Onto (2, 8): now the entry "back" stands at its tile, so it goes before it.
  map_.MoveObject(handle, -3, 3, 2);
  EXPECT_EQ(Order(map_), (std::vector<std::string>{"mover", "back", "front"}));
  EXPECT_EQ(handle, map_.Objects().begin());
  EXPECT_EQ(handle->x, 2);
  EXPECT_EQ(handle->y, 8);
  EXPECT_EQ(handle->x2, 1);
  EXPECT_EQ(handle->y2, 9);
  EXPECT_EQ(handle->z, 3);
  EXPECT_EQ(handle->directionKey, 3);
  EXPECT_EQ(handle->animation, &clock);
  // The entry has to be relocated, not copied, so the count stays at three.
  EXPECT_EQ(map_.Objects().size(), 3u);
}

}  // namespace
