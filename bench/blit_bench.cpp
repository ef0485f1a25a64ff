// BlitFrame and BlitFrameFlagged against SDL2's blits of the same pixels: the run-length
// encoded colour-keyed blit for the keyed copy, the per-pixel alpha blend of an ARGB surface
// for the translucent draw; at 32 and 16 bits, for a figure-sized and a large frame.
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
constexpr uint32_t kKey32 = 0x00FF00FF;
constexpr uint32_t kKey16 = 0xF81F;  // the same magenta in 5-6-5
constexpr int kAtX = 50;
constexpr int kAtY = 40;

uint16_t To565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

// A figure-like frame: each row has transparent runs at both ends, about a fifth of the
// pixels in all, and opaque noise between them (runs are what a sprite looks like, and what
// RLE is best at). Its plane is opaque inside the figure and half transparent over its lower
// quarter, a shadow.
struct Scene {
  int depth;
  int width;
  int height;
  std::vector<uint32_t> rgb;      // 0x00RRGGBB, kKey32 where transparent
  std::vector<uint8_t> plane;     // opacity
  std::vector<uint8_t> pixels;    // rgb in the screen format of `depth`
  std::vector<uint8_t> screen;
  std::vector<uint32_t> argb;     // SDL's source for the blend: alpha from the plane, 0 on key

  Scene(int d, int w, int h) : depth(d), width(w), height(h), rgb(size_t(w) * h), plane(size_t(w) * h) {
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y) {
      const int margin = static_cast<int>(w * (0.05 + 0.10 * ((y * 7) % 11) / 10.0));
      for (int x = 0; x < w; ++x) {
        const bool clear = x < margin || x >= w - margin;
        const size_t i = size_t(y) * w + x;
        rgb[i] = clear ? kKey32 : (random() & 0x00FFFFFF) | 0x00010000;
        if (!clear && depth == 16 && To565(rgb[i]) == kKey16) rgb[i] ^= 0x000100;
        plane[i] = y >= h * 3 / 4 ? 128 : 255;
      }
    }
    const int bytes = depth / 8;
    pixels.resize(rgb.size() * bytes);
    argb.resize(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
      if (depth == 32) {
        std::memcpy(&pixels[i * 4], &rgb[i], 4);
      } else {
        const uint16_t v = To565(rgb[i]);
        std::memcpy(&pixels[i * 2], &v, 2);
      }
      argb[i] = rgb[i] == kKey32 ? 0 : (uint32_t(plane[i]) << 24) | rgb[i];
    }
    screen.assign(size_t(kScreenWidth) * kScreenHeight * bytes, 0x40);
  }
  int Pitch() const { return kScreenWidth * depth / 8; }
  uint8_t* Target() { return screen.data() + kAtY * Pitch() + kAtX * depth / 8; }
  uint32_t Key() const { return depth == 32 ? kKey32 : (0xFFFF0000u | kKey16); }
};

Scene MakeScene(const benchmark::State& state) {
  return Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
}

void Report(benchmark::State& state, const Scene& scene) {
  state.SetItemsProcessed(state.iterations() * scene.width * scene.height);
}

void Blit(benchmark::State& state, bool translucent) {
  Scene scene = MakeScene(state);
  const int bytes = scene.depth / 8;
  const auto blit = translucent ? BlitFrameFlagged : BlitFrame;
  for (auto _ : state) {
    uint8_t* first = scene.Target();
    blit(first, first + (scene.height - 1) * scene.Pitch() + scene.width * bytes, scene.Pitch(),
         scene.height, scene.width, scene.depth, scene.pixels.data(), scene.plane.data(), scene.width * bytes,
         scene.width, scene.height, scene.width, scene.Key(), static_cast<uint32_t>(scene.depth));
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, scene);
}
void BM_BlitFrame(benchmark::State& state) { Blit(state, false); }
void BM_BlitFrameFlagged(benchmark::State& state) { Blit(state, true); }

// The keyed copy with a chosen kernel set, to show what each instruction set buys.
void BlitWith(benchmark::State& state, const BlitKernels* kernels) {
  if (kernels == nullptr) {
    state.SkipWithError("not available on this processor");
    return;
  }
  Scene scene = MakeScene(state);
  const int bytes = scene.depth / 8;
  for (auto _ : state) {
    BlitRect(*kernels, false, scene.Target(), scene.Pitch(), scene.height, scene.width, scene.depth,
             scene.pixels.data(), nullptr, scene.width * bytes, scene.width, scene.height, scene.width,
             scene.Key(), static_cast<uint32_t>(scene.depth));
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, scene);
}
void BM_BlitScalar(benchmark::State& state) { BlitWith(state, &ScalarKernels()); }
void BM_BlitSse2(benchmark::State& state) { BlitWith(state, Sse2Kernels()); }
void BM_BlitAvx2(benchmark::State& state) { BlitWith(state, Avx2Kernels()); }
void BM_BlitAvx512(benchmark::State& state) { BlitWith(state, Avx512Kernels()); }

SDL_Surface* ScreenSurface(Scene& scene) {
  return SDL_CreateRGBSurfaceWithFormatFrom(scene.screen.data(), kScreenWidth, kScreenHeight, scene.depth,
                                            scene.Pitch(),
                                            scene.depth == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565);
}

void SdlRun(benchmark::State& state, Scene& scene, SDL_Surface* source) {
  SDL_Surface* screen = ScreenSurface(scene);
  for (auto _ : state) {
    SDL_Rect at{kAtX, kAtY, scene.width, scene.height};
    SDL_BlitSurface(source, nullptr, screen, &at);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(screen);
  Report(state, scene);
}

// SDL's colour-keyed blit, run-length encoded (its fastest) or plain.
void SdlKeyed(benchmark::State& state, bool rle) {
  Scene scene = MakeScene(state);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      scene.pixels.data(), scene.width, scene.height, scene.depth, scene.width * scene.depth / 8,
      scene.depth == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_RGB565);
  SDL_SetColorKey(source, SDL_TRUE, scene.depth == 32 ? kKey32 : kKey16);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_SetSurfaceRLE(source, rle ? 1 : 0);
  SdlRun(state, scene, source);
  SDL_FreeSurface(source);
}
void BM_SdlColorKeyRle(benchmark::State& state) { SdlKeyed(state, true); }
void BM_SdlColorKey(benchmark::State& state) { SdlKeyed(state, false); }

// SDL's per-pixel alpha blend of an ARGB surface holding the same colours and opacities.
void BM_SdlAlphaBlend(benchmark::State& state) {
  Scene scene = MakeScene(state);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(scene.argb.data(), scene.width, scene.height, 32,
                                                           scene.width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
  SdlRun(state, scene, source);
  SDL_FreeSurface(source);
}

void BM_MemcpyRows(benchmark::State& state) {
  Scene scene = MakeScene(state);
  const size_t rowBytes = size_t(scene.width) * scene.depth / 8;
  for (auto _ : state) {
    uint8_t* target = scene.Target();
    for (int y = 0; y < scene.height; ++y)
      std::memcpy(target + size_t(y) * scene.Pitch(), scene.pixels.data() + y * rowBytes, rowBytes);
    benchmark::DoNotOptimize(scene.screen.data());
    benchmark::ClobberMemory();
  }
  Report(state, scene);
}

// Depth, width, height.
#define SIZES Args({32, 64, 96})->Args({32, 256, 384})->Args({16, 64, 96})->Args({16, 256, 384})
BENCHMARK(BM_BlitFrame)->SIZES;
BENCHMARK(BM_SdlColorKeyRle)->SIZES;
BENCHMARK(BM_BlitFrameFlagged)->SIZES;
BENCHMARK(BM_SdlAlphaBlend)->SIZES;
BENCHMARK(BM_BlitAvx512)->SIZES;
BENCHMARK(BM_BlitAvx2)->SIZES;
BENCHMARK(BM_BlitSse2)->SIZES;
BENCHMARK(BM_BlitScalar)->SIZES;
BENCHMARK(BM_SdlColorKey)->SIZES;
BENCHMARK(BM_MemcpyRows)->SIZES;

}  // namespace
