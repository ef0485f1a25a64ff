// Map::Draw of the sample world's start view into a 640 x 480 buffer, the player and the
// second character on the start tile, as the client draws every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "character/map_refs.h"
#include "character/player_character.h"
#include "map/map.h"
#include "world_files.h"

namespace {

void BM_MapDrawStartView(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "world_bench_data";
  std::string error;
  if (!WriteSampleWorld(folder.string(), error)) {
    state.SkipWithError(("cannot write " + error).c_str());
    return;
  }
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  g_bitsPerPixel = 32;
  Map map;
  if (!map.spriteList.Load("SpriteList.txt") || !map.Load("map_01.map")) {
    state.SkipWithError("cannot load the sample world");
    return;
  }
  g_currentMap = g_pathMap = &map;
  map.cameraX = 36;
  map.cameraY = 9;
  {
    PlayerCharacter player;
    player.PlacePlayer(2, 36, 9);
    player.AddCharacter(2, 36, 9, 0);
    std::vector<uint32_t> pixels(640 * 480);
    SurfaceBuffer buffer{reinterpret_cast<uint8_t*>(pixels.data()),
                         reinterpret_cast<uint8_t*>(pixels.data() + pixels.size()), 640 * 4, 480,
                         640, 32};
    map.Draw(buffer, 320, 240);  // loads the sprites
    for (auto _ : state) {
      map.Draw(buffer, 320, 240);
      benchmark::ClobberMemory();
    }
    state.counters["objects"] = static_cast<double>(map.staticCount + map.objects.size());
  }
  std::filesystem::current_path(previous);
}

BENCHMARK(BM_MapDrawStartView)->Unit(benchmark::kMicrosecond);

}  // namespace
