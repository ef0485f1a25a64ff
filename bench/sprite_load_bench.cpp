// LoadSprite's throughput next to reading the same file into memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "content/sprite_writer.h"
#include "sprite/sprite.h"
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

BENCHMARK(BM_ReadFile)->Arg(0)->Arg(1);
BENCHMARK(BM_ConvertFromMemory)->Args({0, 32})->Args({1, 32})->Args({0, 16})->Args({1, 16});
BENCHMARK(BM_LoadSprite)->Args({0, 32})->Args({1, 32});

}  // namespace
