// Map::Draw, which passes over what cannot reach the buffer, against visiting every object:
// random maps, sprites with odd anchors and offsets, cameras, scrolls, buffer sizes and
// moving objects. The picture and the sprite list must come out the same after every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "content/sprite_writer.h"
#include "map/map.h"
#include "sprite/animation.h"
#include "sprite/frame_globals.h"
#include "tests/unit/map/map_test_support.h"

namespace {

constexpr uint32_t kKey = 0x00FF00FF;  // COLORREF order; symmetric, so the same as a pixel
const char* const kActions[] = {"stand", "walk", "odd"};
// Entries 0-3 load; "late.spr" appears part way through a run; "missing.spr" never does.
const char* const kFiles[] = {"s0.spr", "s1.spr", "s2.spr", "s3.spr", "late.spr", "missing.spr"};
constexpr int32_t kLateEntry = 4;
constexpr int32_t kMissingEntry = 5;

SpriteFile RandomSprite(std::mt19937& random) {
  auto pick = [&](int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random);
  };
  SpriteFile sprite;
  sprite.pixelFormat = static_cast<uint8_t>(pick(0, 1));
  for (const char* name : kActions) {
    for (int32_t key = 0; key < 3; ++key) {
      if (pick(0, 4) == 0) continue;  // some actions are missing
      SpriteFileAction action{name, key, {}};
      const int32_t frames = pick(0, 3);  // an action may have no frames
      for (int32_t f = 0; f < frames; ++f) {
        SpriteFileFrame frame;
        frame.delay = pick(10, 200);
        frame.colorKey = kKey;
        frame.flags = static_cast<uint32_t>(pick(0, 3));  // bit 0: translucent
        frame.width = static_cast<uint16_t>(pick(0, 4) == 0 ? pick(150, 400) : pick(1, 70));
        frame.height = static_cast<uint16_t>(pick(1, 90));
        frame.anchorX = static_cast<int16_t>(pick(-60, 120));
        frame.anchorY = static_cast<int16_t>(pick(-60, 120));
        frame.offsetX = static_cast<int16_t>(pick(-50, 50));
        frame.offsetY = static_cast<int16_t>(pick(-50, 50));
        frame.hasPixels = pick(0, 9) != 0;
        for (int32_t i = 0; frame.hasPixels && i < frame.width * frame.height; ++i)
          frame.pixels.push_back(pick(0, 3) == 0 ? 0xFF00FF : static_cast<uint32_t>(random()) & 0xFFFFFF);
        if ((frame.flags & 1) != 0 && pick(0, 2) != 0)
          for (int32_t i = 0; i < frame.width * frame.height; ++i)
            frame.plane.push_back(static_cast<uint8_t>(pick(0, 3) == 0 ? 255 : pick(0, 255)));
        action.frames.push_back(std::move(frame));
      }
      sprite.actions.push_back(std::move(action));
    }
  }
  return sprite;
}

// One map and everything it draws with: its own sprite list, animations and buffer.
struct World {
  Map map;
  std::vector<std::unique_ptr<Animation>> clocks;
  std::vector<Map::ObjectHandle> handles;
  std::vector<uint32_t> memory;

  World() {
    for (const char* file : kFiles) {
      SpriteListEntry entry;
      entry.fileName = std::make_unique<char[]>(std::strlen(file) + 1);
      std::strcpy(entry.fileName.get(), file);
      map.Sprites().Append(std::move(entry));
    }
  }
};

class MapDrawCompareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bitsPerPixel = 32;
    std::remove("late.spr");
  }
};

// Makes the same random change in both worlds.
struct Twins {
  World fast, reference;
  std::mt19937 random;

  explicit Twins(uint32_t seed) : random(seed) {}
  int32_t Pick(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(random); }

  int32_t SpriteIndex(bool withMissing) {
    const int32_t roll = Pick(0, 19);
    if (roll == 0) return -1;
    if (roll == 1) return kLateEntry;
    if (roll == 2 && withMissing) return kMissingEntry;
    return Pick(0, 3);
  }
  template <typename Object>
  void Describe(Object& object, bool withMissing, int32_t spread) {
    object.x = static_cast<int16_t>(Pick(-spread, spread));
    object.y = static_cast<int16_t>(Pick(-spread, spread));
    object.spriteIndex = SpriteIndex(withMissing);
    std::strcpy(object.actionName, kActions[Pick(0, 2)]);
    object.directionKey = Pick(0, 3);
  }
  void AddStatics(int32_t count, bool withMissing, int32_t spread) {
    for (int32_t i = 0; i < count; ++i) {
      StaticObject object;
      Describe(object, withMissing, spread);
      fast.map.AddStaticObject(object);
      reference.map.AddStaticObject(object);
    }
  }
  // Inserted at its depth position, or appended at the back of the drawing order.
  void Insert(DynamicObject object, bool animated, bool append = false) {
    for (World* world : {&fast, &reference}) {
      DynamicObject copy = object;
      if (animated) {
        world->clocks.push_back(std::make_unique<Animation>());
        world->clocks.back()->speed = 4.0f;
        copy.animation = world->clocks.back().get();
      }
      world->handles.push_back(append ? world->map.AppendObject(copy) : world->map.InsertObject(copy));
    }
  }
  void InsertRandom(bool withMissing, int32_t spread, bool append = false) {
    DynamicObject object;
    Describe(object, withMissing, spread);
    object.x2 = static_cast<int16_t>(object.x - Pick(0, 2));
    object.y2 = static_cast<int16_t>(object.y + Pick(0, 2));
    Insert(object, Pick(0, 3) == 0, append);
  }
};

// The state of the sprite list and the animations, for comparison.
std::string StateOf(World& world) {
  std::string state;
  for (int32_t i = 0; i < world.map.Sprites().Count(); ++i) {
    const SpriteListEntry& entry = world.map.Sprites().Entry(i);
    state += std::to_string(i) + (entry.sprite ? " loaded" : " empty") + " uses " +
             std::to_string(entry.useCount) + "\n";
  }
  for (const auto& clock : world.clocks) {
    state += "clock " + std::to_string(clock->attachPending) + " " + std::to_string(clock->frameIndex) + " " +
             std::to_string(clock->running) + " " +
             std::to_string(clock->timing != nullptr ? clock->timing->frameCount : -1) + "\n";
  }
  return state;
}

// Runs `frames` frames of random changes. The reference draws into a whole "screen" buffer;
// the other draws only the shown part at its top-left (a window on a larger back buffer),
// or all of it; the shown part and the bytes around it must match. When `growing`, objects
// are also appended between frames, static ones included.
void RunFrames(uint32_t seed, bool withMissing, int32_t frames, int32_t statics, int32_t dynamics,
         int32_t spread, bool growing = false) {
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  Twins twins(seed);
  for (int32_t i = 0; i < 4; ++i) ASSERT_TRUE(WriteSpriteFile(kFiles[i], RandomSprite(twins.random)));
  const SpriteFile late = RandomSprite(twins.random);
  for (World* world : {&twins.fast, &twins.reference}) MakeGrid(world->map, 64, 64);
  twins.AddStatics(statics, withMissing, spread);
  for (int32_t i = 0; i < dynamics; ++i) twins.InsertRandom(withMissing, spread);
  // Many objects on one tile: each goes before the one already there, until the labels
  // between two neighbours run out.
  for (int32_t i = 0; i < 40; ++i) {
    DynamicObject object;
    object.x = object.x2 = 7;
    object.y = object.y2 = 5;
    object.spriteIndex = twins.Pick(0, 3);
    std::strcpy(object.actionName, kActions[twins.Pick(0, 2)]);
    object.directionKey = twins.Pick(0, 2);
    twins.Insert(object, false);
  }
  const int32_t lateFrame = twins.Pick(1, frames - 1);
  g_frameTime = 1000;

  for (int32_t frame = 0; frame < frames; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    if (frame == lateFrame) {
      ASSERT_TRUE(WriteSpriteFile("late.spr", late));
    }
    g_frameTime += static_cast<uint32_t>(twins.Pick(0, 40));

    // Camera, scroll and buffer sizes of this frame.
    const int32_t cameraX = twins.Pick(-spread, spread), cameraY = twins.Pick(-spread, spread);
    const int32_t scrollX = twins.Pick(-40, 40), scrollY = twins.Pick(-40, 40);
    const int32_t screenWidth = twins.Pick(1, 760), screenHeight = twins.Pick(1, 560);
    const bool window = twins.Pick(0, 1) == 0;
    const int32_t shownWidth = window ? twins.Pick(0, screenWidth) : screenWidth;
    const int32_t shownHeight = window ? twins.Pick(0, screenHeight) : screenHeight;
    const int32_t pitchPixels = screenWidth + twins.Pick(0, 9);
    const int32_t centreX = twins.Pick(0, 640), centreY = twins.Pick(0, 480);
    const uint32_t background = static_cast<uint32_t>(twins.random()) & 0xFFFFFF;

    // Moves, turns and clocks, the same in both.
    for (int32_t n = twins.Pick(0, 6); n > 0; --n) {
      const size_t which = static_cast<size_t>(twins.Pick(0, static_cast<int32_t>(twins.fast.handles.size()) - 1));
      const int32_t dx = twins.Pick(-1, 1), dy = twins.Pick(-1, 1);
      const int32_t key = twins.Pick(0, 3);
      for (World* world : {&twins.fast, &twins.reference}) {
        Map::ObjectHandle& handle = world->handles[which];
        handle->directionKey = key;
        world->map.MoveObject(handle, dx, dy, 0);
      }
    }
    if (twins.Pick(0, 4) == 0) twins.InsertRandom(withMissing, spread);
    if (growing) {
      if (twins.Pick(0, 2) == 0) twins.InsertRandom(withMissing, spread, /*append=*/true);
      if (twins.Pick(0, 3) == 0) twins.AddStatics(twins.Pick(1, 20), withMissing, spread);
    }
    for (size_t c = 0; c < twins.fast.clocks.size(); ++c) {
      const int32_t action = twins.Pick(0, 5);
      for (World* world : {&twins.fast, &twins.reference}) {
        Animation& clock = *world->clocks[c];
        if (action == 0) {
          clock.attachPending = true;
          clock.Start();
        } else if (action == 1) {
          clock.Stop();
        }
        clock.Advance();
      }
    }

    for (World* world : {&twins.fast, &twins.reference}) {
      world->map.SetCamera(MapCamera{cameraX, cameraY, scrollX, scrollY});
      // A guard row above and below the screen shows anything written outside it.
      world->memory.assign(static_cast<size_t>(pitchPixels) * (screenHeight + 2), background);
    }
    auto bufferOf = [&](World& world, int32_t width, int32_t height) {
      uint8_t* first = reinterpret_cast<uint8_t*>(world.memory.data() + pitchPixels);
      return SurfaceBuffer{first, first + (height - 1) * pitchPixels * 4 + width * 4, pitchPixels * 4,
                           height, width, 32};
    };
    twins.fast.map.Draw(bufferOf(twins.fast, shownWidth, shownHeight), centreX, centreY);
    twins.reference.map.DrawEveryObject(bufferOf(twins.reference, screenWidth, screenHeight), centreX, centreY);

    // The reference's shown part, and the background everywhere else.
    std::vector<uint32_t> expected(twins.fast.memory.size(), background);
    for (int32_t y = 1; y <= shownHeight; ++y) {
      const size_t row = static_cast<size_t>(y) * pitchPixels;
      std::copy_n(twins.reference.memory.begin() + row, shownWidth, expected.begin() + row);
    }
    if (twins.fast.memory != expected) {
      int32_t differing = 0;
      for (size_t at = 0; at < expected.size() && differing < 3; ++at)
        if (twins.fast.memory[at] != expected[at] && ++differing)
          ADD_FAILURE() << "pixel (" << at % pitchPixels << ", " << static_cast<int64_t>(at / pitchPixels) - 1
                        << "): " << std::hex << twins.fast.memory[at] << " instead of " << expected[at];
      FAIL();
    }
    ASSERT_EQ(StateOf(twins.fast), StateOf(twins.reference));
  }
}

TEST_F(MapDrawCompareTest, SameWindowPictureAndSpriteListAsVisitingEveryObject) {
  struct Case {
    bool withMissing;
    int32_t statics, dynamics, spread;
  } cases[] = {
      {false, 300, 40, 12},   // dense: most objects on screen
      {false, 600, 80, 60},   // spread out: most objects off screen
      {true, 200, 30, 30},    // an entry that never loads keeps every frame on the full visit
      {false, 0, 60, 40},     // dynamic objects only
      {false, 400, 0, 40},    // static objects only
  };
  uint32_t seed = 1;
  for (const Case& c : cases)
    for (int32_t round = 0; round < 3; ++round) RunFrames(seed++, c.withMissing, 30, c.statics, c.dynamics, c.spread);
}

// A map built in memory between frames: whatever is appended, the index must draw what
// visiting every object draws, in the same order.
TEST_F(MapDrawCompareTest, ObjectsAppendedBetweenFramesAreDrawnInTheirPlace) {
  struct Case {
    bool withMissing;
    int32_t statics, dynamics, spread;
  } cases[] = {
      {false, 0, 0, 20},     // starts empty
      {false, 200, 30, 20},  // dense
      {true, 100, 20, 40},   // an entry that never loads
  };
  uint32_t seed = 100;
  for (const Case& c : cases)
    for (int32_t round = 0; round < 2; ++round)
      RunFrames(seed++, c.withMissing, 30, c.statics, c.dynamics, c.spread, /*growing=*/true);
}

}  // namespace
