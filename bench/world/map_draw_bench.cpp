// Map::Draw of the sample world's start view into a 640 x 480 buffer, the player and the
// second character on the start tile, as the client draws every frame; and Map::Draw of maps
// of 64 x 64 up to 1024 x 1024 tiles with one ground object on every tile, into a 1024 x 768
// buffer with the same view, beside visiting every object.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "fileio/start_tile.h"
#include "map/map.h"
#include "world_files.h"

namespace {

// Writes the sample world into a scratch folder and moves into it, as the client runs in its
// data folder. Returns the folder to go back to, or nothing after marking `state` skipped.
std::optional<std::filesystem::path> EnterSampleWorld(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "world_bench_data";
  std::string error;
  if (!WriteSampleWorld(folder.string(), error)) {
    state.SkipWithError(("cannot write " + error).c_str());
    return std::nullopt;
  }
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  return previous;
}

void BM_MapDrawStartView(benchmark::State& state) {
  const std::optional<std::filesystem::path> entered = EnterSampleWorld(state);
  if (!entered) return;
  const std::filesystem::path& previous = *entered;
  g_bitsPerPixel = 32;
  Map map;
  if (!map.Sprites().Load("SpriteList.txt") || !map.Load("map_01.map")) {
    state.SkipWithError("cannot load the sample world");
    return;
  }
  g_currentMap = g_pathMap = &map;
  map.SetCamera(MapCamera{kStartTile.x, kStartTile.y, 0, 0});
  {
    PlayerCharacter player;
    player.PlacePlayer(kWalkerSpriteId, kStartTile.x, kStartTile.y);
    player.AddCharacter(kWalkerSpriteId, kStartTile.x, kStartTile.y, 0);
    std::vector<uint32_t> pixels(640 * 480);
    SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()),
                         reinterpret_cast<uint8_t*>(pixels.data() + pixels.size()), 640 * 4, 480,
                         640, 32};
    map.Draw(buffer, 320, 240);  // loads the sprites
    for (auto _ : state) {
      map.Draw(buffer, 320, 240);
      benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(map.StaticCount() + map.Objects().size());
  }
  std::filesystem::current_path(previous);
}

BENCHMARK(BM_MapDrawStartView)->Unit(benchmark::kMicrosecond);

// A square map of `side` tiles, each with a ground object of the sample world's ground
// sprite, the camera in the middle.
void GroundMap(Map& map, int32_t side) {
  map.Clear();
  const char* const kinds[] = {"grass", "dirt", "sand", "water"};
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      StaticObject object;
      object.x = static_cast<int16_t>(x);
      object.y = static_cast<int16_t>(y);
      object.spriteIndex = map.Sprites().FindIndex(1);
      std::strcpy(object.actionName, kinds[(x * 7 + y * 3) % 4]);
      object.directionKey = (x + y) % 2;
      map.AddStaticObject(object);
    }
  map.SetCamera(MapCamera{side / 2, side / 2, 0, 0});
}

void MapDrawBySize(benchmark::State& state, bool everyObject) {
  const std::optional<std::filesystem::path> entered = EnterSampleWorld(state);
  if (!entered) return;
  const std::filesystem::path& previous = *entered;
  g_bitsPerPixel = 32;
  {
    Map map;
    if (!map.Sprites().Load("SpriteList.txt")) {
      state.SkipWithError("cannot load the sprite list");
      return;
    }
    GroundMap(map, static_cast<int32_t>(state.range(0)));
    std::vector<uint32_t> pixels(1024 * 768);
    SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()),
                         reinterpret_cast<uint8_t*>(pixels.data() + pixels.size()), 1024 * 4, 768,
                         1024, 32};
    map.Draw(buffer, 512, 384);  // loads the sprite
    for (auto _ : state) {
      // The view moves a little, as while walking.
      MapCamera camera = map.Camera();
      camera.scrollX = (camera.scrollX + 1) % 20;
      map.SetCamera(camera);
      if (everyObject) {
        map.DrawEveryObject(buffer, 512, 384);
      } else {
        map.Draw(buffer, 512, 384);
      }
      benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(map.StaticCount());
  }
  std::filesystem::current_path(previous);
}
void BM_MapDraw(benchmark::State& state) { MapDrawBySize(state, false); }
void BM_MapDrawEveryObject(benchmark::State& state) { MapDrawBySize(state, true); }

BENCHMARK(BM_MapDraw)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapDrawEveryObject)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
