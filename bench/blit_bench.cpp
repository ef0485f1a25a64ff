// BlitFrame against SDL2's colour-keyed blits and a plain row copy, on the same pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "drawdll/blit_kernels.h"
#include "drawdll/drawdll.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr uint32_t kKey = 0x00FF00FF;

// A figure-like frame: each row has transparent runs at both ends, about a fifth of the
// pixels in all, and opaque noise between them (runs are what a sprite looks like, and what
// RLE is best at).
struct Scene {
  int width;
  int height;
  std::vector<uint32_t> frame;
  std::vector<uint32_t> screen;

  Scene(int w, int h) : width(w), height(h), frame(size_t(w) * h), screen(size_t(kScreenWidth) * kScreenHeight, 0) {
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y) {
      const int margin = static_cast<int>(w * (0.05 + 0.10 * ((y * 7) % 11) / 10.0));
      for (int x = 0; x < w; ++x) {
        const bool clear = x < margin || x >= w - margin;
        frame[size_t(y) * w + x] = clear ? kKey : (random() & 0x00FFFFFF) | 0x00010000;
      }
    }
  }
  uint8_t* Target() { return reinterpret_cast<uint8_t*>(screen.data() + 40 * kScreenWidth + 50); }
  const uint8_t* Source() const { return reinterpret_cast<const uint8_t*>(frame.data()); }
};

void Report(benchmark::State& state, const Scene& scene) {
  state.SetItemsProcessed(state.iterations() * scene.width * scene.height);
  state.SetBytesProcessed(state.iterations() * scene.width * scene.height * 4);
}

void BM_BlitFrame(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int32_t pitch = kScreenWidth * 4;
  for (auto _ : state) {
    uint8_t* first = scene.Target();
    BlitFrame(first, first + (scene.height - 1) * pitch + scene.width * 4, pitch, scene.height,
              scene.width, 32, scene.Source(), nullptr, scene.width * 4, scene.width, scene.height,
              scene.width, kKey, 32);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, scene);
}

// The same walk with a chosen kernel set, to show what each instruction set buys.
void BlitWith(benchmark::State& state, const BlitKernels* kernels) {
  if (kernels == nullptr) {
    state.SkipWithError("not available on this processor");
    return;
  }
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BlitRect(*kernels, false, scene.Target(), kScreenWidth * 4, scene.height, scene.width, 32,
             scene.Source(), nullptr, scene.width * 4, scene.width, scene.height, scene.width, kKey, 32);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, scene);
}
void BM_BlitScalar(benchmark::State& state) { BlitWith(state, &ScalarKernels()); }
void BM_BlitSse2(benchmark::State& state) { BlitWith(state, Sse2Kernels()); }
void BM_BlitAvx2(benchmark::State& state) { BlitWith(state, Avx2Kernels()); }

void SdlBlit(benchmark::State& state, bool rle) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      scene.frame.data(), scene.width, scene.height, 32, scene.width * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormatFrom(
      scene.screen.data(), kScreenWidth, kScreenHeight, 32, kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
  SDL_SetColorKey(source, SDL_TRUE, kKey);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetSurfaceRLE(source, rle ? 1 : 0);
  for (auto _ : state) {
    SDL_Rect at{50, 40, scene.width, scene.height};
    SDL_BlitSurface(source, nullptr, screen, &at);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(screen);
  SDL_FreeSurface(source);
  Report(state, scene);
}
void BM_SdlColorKey(benchmark::State& state) { SdlBlit(state, false); }
void BM_SdlColorKeyRle(benchmark::State& state) { SdlBlit(state, true); }

void BM_MemcpyRows(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    uint8_t* target = scene.Target();
    const uint8_t* source = scene.Source();
    for (int y = 0; y < scene.height; ++y) {
      std::memcpy(target + size_t(y) * kScreenWidth * 4, source + size_t(y) * scene.width * 4,
                  size_t(scene.width) * 4);
    }
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, scene);
}

#define SIZES Args({64, 96})->Args({256, 384})
BENCHMARK(BM_BlitFrame)->SIZES;
BENCHMARK(BM_BlitAvx2)->SIZES;
BENCHMARK(BM_BlitSse2)->SIZES;
BENCHMARK(BM_BlitScalar)->SIZES;
BENCHMARK(BM_SdlColorKeyRle)->SIZES;
BENCHMARK(BM_SdlColorKey)->SIZES;
BENCHMARK(BM_MemcpyRows)->SIZES;

}  // namespace
