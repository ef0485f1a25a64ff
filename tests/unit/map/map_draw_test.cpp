#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "content/sprite_writer.h"
#include "map/map.h"
#include "sprite/animation.h"

namespace {

constexpr uint32_t kStaticColor = 0x112233;

// One-pixel frames anchored on the pixel, so each object marks its drawing point exactly.
SpriteFileFrame Dot(uint32_t color) {
  SpriteFileFrame frame;
  frame.width = 1;
  frame.height = 1;
  frame.hasPixels = true;
  frame.pixels = {color};
  frame.colorKey = 0xFF00FF;
  return frame;
}

class MapDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SpriteFile sprite;
    sprite.actions.push_back({"dot", 0, {Dot(kStaticColor)}});
    sprite.actions.push_back({"dot", 1, {Dot(0x000001), Dot(0x000002), Dot(0x000003)}});
    ASSERT_TRUE(WriteSpriteFile("dot.spr", sprite));
    SpriteListEntry entry;
    entry.fileName = std::make_unique<char[]>(8);
    std::strcpy(entry.fileName.get(), "dot.spr");
    entry.spriteId = 5;
    map_.Sprites().Append(std::move(entry));
    map_.SetCamera(MapCamera{36, 9, 0, 0});
  }

  void AddStatic(int16_t x, int16_t y, int32_t spriteIndex = 0) {
    StaticObject object;
    object.x = x;
    object.y = y;
    object.spriteIndex = spriteIndex;
    std::strcpy(object.actionName, "dot");
    map_.AddStaticObject(object);
  }

  // The positions of all non-black pixels after one Map::Draw around (320, 240).
  std::vector<std::pair<int32_t, int32_t>> Draw() {
    pixels_.assign(640 * 480, 0);
    SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels_.data()),
                         reinterpret_cast<uint8_t*>(pixels_.data() + pixels_.size()),
                         640 * 4, 480, 640, 32};
    map_.Draw(buffer, 320, 240);
    std::vector<std::pair<int32_t, int32_t>> marked;
    for (int32_t i = 0; i < 640 * 480; ++i)
      if (pixels_[i] != 0) marked.push_back({i % 640, i / 640});
    return marked;
  }

  Map map_;
  std::vector<uint32_t> pixels_;
};

TEST_F(MapDrawTest, ObjectsAreDrawnAtTheirTilesDrawingPoints) {
  struct Case {
    int16_t x, y;
    int32_t scrollX, scrollY, px, py;
  } cases[] = {
      {36, 9, 0, 0, 320, 240},  {37, 9, 0, 0, 340, 250},  {36, 10, 0, 0, 340, 230},
      {35, 8, 0, 0, 280, 240},  {36, 9, -7, 3, 313, 243}, {37, 9, -7, 3, 333, 253},
      {40, 1, 0, 0, 240, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tile (" << c.x << ", " << c.y << ")");
    // Static objects never change once loaded; a new set comes with a cleared map.
    map_.Clear();
    AddStatic(c.x, c.y);
    map_.SetCamera(MapCamera{36, 9, c.scrollX, c.scrollY});
    EXPECT_EQ(Draw(), (std::vector<std::pair<int32_t, int32_t>>{{c.px, c.py}}));
  }
}

TEST_F(MapDrawTest, SkipsUnknownSpritesAndDrawsDynamicObjectsWithTheirAnimation) {
  AddStatic(36, 9, /*spriteIndex=*/-1);
  Animation clock;
  DynamicObject object;
  object.x = object.x2 = 37;
  object.y = object.y2 = 9;
  object.spriteIndex = 0;
  std::strcpy(object.actionName, "dot");
  object.directionKey = 1;
  object.animation = &clock;
  map_.AppendObject(object);
  // The first draw attaches the action to the fresh Animation, from frame 0.
  EXPECT_EQ(Draw(), (std::vector<std::pair<int32_t, int32_t>>{{340, 250}}));
  EXPECT_EQ(pixels_[250 * 640 + 340], 0x000001u);
  clock.frameIndex = 2;
  Draw();
  EXPECT_EQ(pixels_[250 * 640 + 340], 0x000003u);
}

// Statics first in array order, then the list in order: later ones cover earlier ones.
TEST_F(MapDrawTest, StaticsComeFirstAndTheListIsDrawnInOrder) {
  AddStatic(36, 9);
  DynamicObject object;
  object.spriteIndex = 0;
  std::strcpy(object.actionName, "dot");
  object.x = object.x2 = 36;
  object.y = object.y2 = 9;
  object.directionKey = 1;  // frame 0 without an Animation: colour 1
  map_.AppendObject(object);
  Draw();
  EXPECT_EQ(pixels_[240 * 640 + 320], 0x000001u);
}

}  // namespace
