// Whether the frame loop draws: the global world, renderer and text box on the memory host,
// changed one way at a time. A still world must need no frame; every change the picture
// shows must need one. A program of its own: it places its own characters on the globals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/fps_counter.h"
#include "app/frame_changes.h"
#include "app/hud_message.h"
#include "app/globals.h"
#include "app/main_window.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "platform/host.h"
#include "render/windowed_renderer.h"
#include "sprite/animation.h"
#include "sprite/sprite_frame.h"
#include "sprite/sprite_list.h"
#include "tests/unit/map/map_test_support.h"
#include "ui/ime_edit_box.h"

namespace {

constexpr int32_t kStart = 10;

class FrameChangesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new platform::MemoryHost();
    platform::SetHost(host_);
    g_hwnd = CreateMainWindow(nullptr);
    renderer_ = new WindowedRenderer();
    g_renderer = renderer_;
    ASSERT_EQ(renderer_->Init(g_hwnd, 0, 0, 32), 0);
    MakeGrid(g_map, 21, 21, {{kStart + 1, kStart - 1}});
    g_currentMap = &g_map;
    g_pathMap = &g_map;
    g_map.SetCamera(MapCamera{kStart, kStart, 0, 0});
    // Sprite id 2 is not listed: the figures have no sprite, which deciding does not need.
    g_player.PlacePlayer(2, kStart, kStart);
    g_player.AddCharacter(2, kStart, kStart, 0);
  }

  static void TearDownTestSuite() {
    g_renderer = nullptr;
    delete renderer_;
    platform::SetHost(nullptr);
    delete host_;
  }

  void SetUp() override {
    ASSERT_TRUE(changes_.WouldDiffer()) << "nothing shown yet";
    changes_.Shown();
    ASSERT_FALSE(changes_.WouldDiffer());
  }

  // Whether the frame after `change` draws; the frame is then shown, as the loop does.
  bool DrawsAfter(const std::function<void()>& change) {
    change();
    const bool draws = changes_.WouldDiffer();
    if (draws) changes_.Shown();
    return draws;
  }

  static platform::MemoryHost* host_;
  static WindowedRenderer* renderer_;
  FrameChanges changes_;
};

platform::MemoryHost* FrameChangesTest::host_ = nullptr;
WindowedRenderer* FrameChangesTest::renderer_ = nullptr;

TEST_F(FrameChangesTest, StillWorldNeedsNoFrame) {
  for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(DrawsAfter([] {})) << frame;
  // A frame rate that comes out as the same text is no change.
  const double rate = g_fpsCounter.framesPerSecond;
  EXPECT_FALSE(DrawsAfter([] { g_fpsCounter.framesPerSecond += 0.001; }));
  g_fpsCounter.framesPerSecond = rate;
  // Nor is the camera set to where it is, which the player does every frame.
  EXPECT_FALSE(DrawsAfter([] { g_map.SetCamera(g_map.Camera()); }));
  // Nor a path that is searched and found empty.
  EXPECT_FALSE(DrawsAfter([] { g_player.RequestPath(g_player.mapObject->x, g_player.mapObject->y); }));
}

TEST_F(FrameChangesTest, EveryChangeDrawsAFrame) {
  // Each change once, in turn, each on top of the ones before; then the world stands still.
  const struct {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"camera moved", [] { g_map.SetCamera(MapCamera{kStart + 1, kStart, 0, 0}); }},
      {"camera scrolled", [] { g_map.SetCamera(MapCamera{kStart + 1, kStart, 3, -2}); }},
      {"object inserted", [] { g_map.InsertObject(DynamicObject{}); }},
      {"object moved", [] { g_map.MoveObject(g_player.mapObject, 1, 0, 0); }},
      {"figure turned", [] { g_player.mapObject->directionKey = 5; }},
      {"other figure's action renamed", [] { std::strcpy(g_player.FindCharacter(0)->mapObject->actionName, "run"); }},
      {"clock's frame moved on", [] { g_player.animation.frameIndex = 2; }},
      {"clock attached or to attach anew",
       [] { g_player.animation.attachPending = !g_player.animation.attachPending; }},
      {"frame-rate text", [] { g_fpsCounter.framesPerSecond = 59.94; }},
      {"typed character", [] { g_editBox.OnChar(g_hwnd, 'a', 0); }},
      {"same length, other text", [] {
         g_editBox.OnChar(g_hwnd, 8, 0);
         g_editBox.OnChar(g_hwnd, 'b', 0);
       }},
      {"backspace", [] { g_editBox.OnChar(g_hwnd, 8, 0); }},
      {"input language", [] { std::strcpy(g_editBox.imeState.languageName, "IBus"); }},
      {"HUD message shown", [] {
         g_frameTime = GetTickCount();  // the loop's sample, which the message is shown at
         ShowHudMessage("map.tmx: not converted", 60000);
       }},
      {"HUD message taken away", [] { ClearHudMessage(); }},
      {"world swapped in (a reload)", [] {
         Map other;
         g_map.Swap(other);
         g_map.Swap(other);
       }},
      {"surfaces lost", [] {
         platform::HostEvent lost;
         lost.kind = platform::HostEvent::Kind::SurfacesLost;
         host_->QueueEvent(host_->Frame() + 1, lost);
         MSG msg;
         PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(DrawsAfter(c.change));
    // Lost surfaces stay lost until a drawing call meets them and restores them.
    if (std::string(c.name) == "surfaces lost") {
      EXPECT_TRUE(DrawsAfter([] {}));
      renderer_->RestoreSurfaces("", nullptr, nullptr);
      EXPECT_TRUE(DrawsAfter([] {}));
    }
    EXPECT_FALSE(DrawsAfter([] {}));
  }
}

TEST_F(FrameChangesTest, RunningClockDrawsEveryFrameAndOnceAfter) {
  // Scenery with a clock of its own: its frame may step at any tick, whoever drives it. The
  // clock outlives the test, as the object stays in the map.
  static Animation clock;
  static FrameTiming timing;
  clock.looping = true;
  clock.timing = &timing;
  clock.attachPending = false;
  DynamicObject scenery;
  scenery.x = 3;
  scenery.y = 4;
  scenery.animation = &clock;
  EXPECT_TRUE(DrawsAfter([&] { g_map.AppendObject(scenery); }));
  EXPECT_FALSE(DrawsAfter([] {}));
  clock.running = true;
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(DrawsAfter([] {})) << frame;
  // The frame in which it stopped shows where it stopped.
  EXPECT_TRUE(DrawsAfter([] { clock.running = false; }));
  EXPECT_FALSE(DrawsAfter([] {}));
}

TEST_F(FrameChangesTest, FailedSpriteLoadIsTriedAgainNextFrame) {
  SpriteListEntry entry;
  entry.fileName = SpriteListEntry::Name(new char[16]);
  std::strcpy(entry.fileName.get(), "missing.spr");
  entry.spriteId = 77;
  SpriteList& sprites = g_map.Sprites();
  sprites.Append(std::move(entry));
  const int32_t index = sprites.FindIndex(77);
  // A frame that draws (the text changed) and meets the missing file.
  sprites.BeginFrame();
  g_fpsCounter.framesPerSecond += 1.0;
  ASSERT_TRUE(changes_.WouldDiffer());
  EXPECT_EQ(sprites.Get(index), nullptr);
  changes_.Shown();
  // The next one tries again, as drawing every frame would.
  sprites.BeginFrame();
  EXPECT_TRUE(changes_.WouldDiffer());
  changes_.Shown();  // this time nothing asked for it
  sprites.BeginFrame();
  EXPECT_FALSE(changes_.WouldDiffer());
}

TEST_F(FrameChangesTest, DroppedFrameIsDrawnAgain) {
  changes_.Invalidate();
  EXPECT_TRUE(changes_.WouldDiffer());
  changes_.Shown();
  EXPECT_FALSE(changes_.WouldDiffer());
}


}  // namespace
