// The loaders' throughput next to reading the same file into memory: LoadSprite, the sprite
// list's SpriteList::Load and the map's Map::Load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "content/byte_writer.h"
#include "content/map_writer.h"
#include "content/sprite_writer.h"
#include "map/map.h"
#include "sprite/sprite.h"
#include "sprite/sprite_list_writer.h"
#include "sprite/sprite_parser.h"

namespace {

// Eight directions of eight 64 x 96 frames, as a walking figure has.
const std::string& SpriteFileFor(int pixelFormat) {
  static std::string paths[2];
  std::string& path = paths[pixelFormat];
  if (path.empty()) {
    path = "bench_sprite_" + std::to_string(pixelFormat) + ".spr";
    std::mt19937 random(3);
    SpriteFile sprite;
    sprite.pixelFormat = static_cast<uint8_t>(pixelFormat);
    for (int direction = 0; direction < 8; ++direction) {
      SpriteFileAction action{"walk", direction, {}};
      for (int f = 0; f < 8; ++f) {
        SpriteFileFrame frame;
        frame.width = 64;
        frame.height = 96;
        frame.hasPixels = true;
        for (int i = 0; i < 64 * 96; ++i) frame.pixels.push_back(random() & 0xFFFFFF);
        action.frames.push_back(std::move(frame));
      }
      sprite.actions.push_back(std::move(action));
    }
    WriteSpriteFile(path, sprite);
  }
  return path;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  std::fseek(file, 0, SEEK_END);
  bytes.resize(static_cast<size_t>(std::ftell(file)));
  std::rewind(file);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

void BM_ReadFile(benchmark::State& state) {
  const std::string& path = SpriteFileFor(static_cast<int>(state.range(0)));
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ReadFile(path);
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// Parsing and conversion alone, from the bytes already in memory.
void BM_ConvertFromMemory(benchmark::State& state) {
  const std::vector<uint8_t> bytes = ReadFile(SpriteFileFor(static_cast<int>(state.range(0))));
  g_bitsPerPixel = static_cast<uint8_t>(state.range(1));
  for (auto _ : state) {
    Sprite sprite;
    benchmark::DoNotOptimize(ParseSprite(bytes.data(), bytes.size(), g_bitsPerPixel, sprite));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The whole of LoadSprite: open, read once, convert.
void BM_LoadSprite(benchmark::State& state) {
  const std::string& path = SpriteFileFor(static_cast<int>(state.range(0)));
  const size_t size = ReadFile(path).size();
  g_bitsPerPixel = static_cast<uint8_t>(state.range(1));
  for (auto _ : state) {
    Sprite sprite;
    benchmark::DoNotOptimize(sprite.LoadSprite(path.c_str()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

// A sprite list of 2000 entries, and a 256 x 256 map with a ground object on every tile, a
// tenth of the tiles with extra bytes and 3000 dynamic objects, whose sprites are the first
// 30 of the list (the map is loaded with a list of those only: the ids are looked up one
// object at a time, through the whole list).
const std::string& ListFile() {
  static const std::string path = [] {
    std::vector<SpriteListLine> lines;
    for (int i = 0; i < 2000; ++i) lines.push_back({i * 3 + 1, "sprite_" + std::to_string(i) + ".spr"});
    content::WriteBytes("bench_list.txt", EncodeSpriteList(lines));
    return std::string("bench_list.txt");
  }();
  return path;
}

const std::string& MapFilePath() {
  static const std::string path = [] {
    MapFile map;
    map.width = map.height = 256;
    map.tiles.resize(256 * 256);
    std::mt19937 random(5);
    for (size_t i = 0; i < map.tiles.size(); ++i) {
      map.tiles[i].blocked = random() % 7 == 0;
      if (i % 10 == 0) map.tiles[i].extra.assign(8, static_cast<uint8_t>(i));
      MapFileStatic ground;
      ground.x = static_cast<int16_t>(i % 256);
      ground.y = static_cast<int16_t>(i / 256);
      ground.spriteId = 1 + static_cast<int32_t>(random() % 8) * 3;
      ground.actionName = "grass";
      map.statics.push_back(ground);
    }
    for (int i = 0; i < 3000; ++i) {
      MapFileDynamic tree;
      tree.x = tree.x2 = static_cast<int16_t>(random() % 256);
      tree.y = tree.y2 = static_cast<int16_t>(random() % 256);
      tree.spriteId = 4;
      tree.actionName = "tree";
      map.dynamics.push_back(tree);
    }
    WriteMapFile("bench_map.map", map);
    return std::string("bench_map.map");
  }();
  return path;
}

// Reading the file whole, the floor for each loader.
void BM_ReadWhole(benchmark::State& state, const std::string& (*path)()) {
  size_t size = 0;
  for (auto _ : state) {
    std::vector<uint8_t> bytes = ReadFile(path());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_SpriteListLoad(benchmark::State& state) {
  const size_t size = ReadFile(ListFile()).size();
  for (auto _ : state) {
    SpriteList list;
    benchmark::DoNotOptimize(list.Load(ListFile().c_str()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

void BM_MapLoad(benchmark::State& state) {
  const size_t size = ReadFile(MapFilePath()).size();
  Map map;
  for (int i = 0; i < 30; ++i) {
    SpriteListEntry entry;
    entry.spriteId = i * 3 + 1;
    map.Sprites().Append(std::move(entry));
  }
  for (auto _ : state) {
    map.Clear();
    benchmark::DoNotOptimize(map.Load(MapFilePath().c_str()));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1);
BENCHMARK_CAPTURE(BM_ReadWhole, list, ListFile);
BENCHMARK(BM_SpriteListLoad);
BENCHMARK_CAPTURE(BM_ReadWhole, map, MapFilePath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConvertFromMemory)->Args({0, 32})->Args({1, 32})->Args({0, 16})->Args({1, 16});
BENCHMARK(BM_LoadSprite)->Args({0, 32})->Args({1, 32});

}  // namespace
