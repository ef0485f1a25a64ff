// Whole frames of the sample world on the in-memory host, with the screen size given as
// --screen=WxH: the frame as the client draws it, beside the frame that fills and draws the
// whole screen-sized back buffer and visits every object. Also the colour fill of the whole
// back buffer beside memset of as many bytes.
//
// --world=forest-standing or --world=forest-flat runs in a converted 256 x 256 Tiled forest
// instead (tiled_forest.h), its trees standing or flat, and also loads its map file beside
// reading it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/frame_changes.h"
#include "app/globals.h"
#include "app/hud.h"
#include "app/initialize.h"
#include "app/main_window.h"
#include "character/player_character.h"
#include "fileio/read_data_file.h"
#include "hosts/memory/memory_host.h"
#include "map/map.h"
#include "render/renderer.h"
#include "ui/ime_edit_box.h"
#include "tiled_forest.h"
#include "world_files.h"

namespace {

SurfaceBuffer g_buffer;
char g_scratch[256];

// The player walks right and left along the start row, so the view scrolls as in play.
void UpdateWorld() {
  g_frameTime = GetTickCount();
  if (!g_player.moving) g_player.Walk(g_player.direction == 1 ? 5 : 1);
  g_player.UpdateAll();
  g_map.AdvanceClocks();
}

void BM_Frame(benchmark::State& state) {
  for (auto _ : state) {
    UpdateWorld();
    RenderFrame(g_buffer, g_scratch);
    Sleep(1);
  }
}

// The walking frame as the loop runs it when it skips still frames: every frame differs, so
// the check comes on top of the drawing.
void BM_FrameWithChangeCheck(benchmark::State& state) {
  FrameChanges changes;
  for (auto _ : state) {
    UpdateWorld();
    if (changes.WouldDiffer() && RenderFrame(g_buffer, g_scratch)) changes.Shown();
    Sleep(1);
  }
}

// A frame of the world standing still, skipping still frames: the update and the check, no
// drawing. Beside it, the same still frame drawn (what the loop costs without the check).
void BM_StillFrameSkipped(benchmark::State& state) {
  FrameChanges changes;
  g_frameTime = GetTickCount();
  g_player.UpdateAll();
  if (changes.WouldDiffer() && RenderFrame(g_buffer, g_scratch)) changes.Shown();
  for (auto _ : state) {
    g_frameTime = GetTickCount();
    g_player.UpdateAll();
    if (changes.WouldDiffer()) state.SkipWithError("a still world differs");
  }
}

void BM_StillFrameDrawn(benchmark::State& state) {
  for (auto _ : state) {
    g_frameTime = GetTickCount();
    g_player.UpdateAll();
    RenderFrame(g_buffer, g_scratch);
  }
}

// What drawing only the part that changes when the frame-rate text does would cost: the map
// and the HUD within the text's rectangle (a line of 16 pixels from (50, 50), 8 characters).
void BM_FrameRateTextOnly(benchmark::State& state) {
  for (auto _ : state) {
    RECT area{50, 50, 50 + 8 * 8, 50 + 16};
    g_renderer->ColorFill(g_renderer->drawSurface, 0, &area);
    g_renderer->GetSurfaceBuffer(g_renderer->drawSurface, &g_buffer, &area);
    g_map.Draw(g_buffer, 320 - area.left, 240 - area.top);
    DrawHud(*g_renderer, g_scratch);
    g_renderer->Present();
  }
}

// The frame as it was: the whole back buffer filled, every object visited.
void BM_FrameWholeBuffer(benchmark::State& state) {
  for (auto _ : state) {
    UpdateWorld();
    g_renderer->ColorFill(g_renderer->drawSurface, 0);
    g_renderer->GetSurfaceBuffer(g_renderer->drawSurface, &g_buffer, nullptr);
    g_map.DrawEveryObject(g_buffer, 320, 240);
    g_editBox.Render();
    DrawHud(*g_renderer, g_scratch);
    g_renderer->Present();
    Sleep(1);
  }
}

void BM_ColorFill(benchmark::State& state) {
  for (auto _ : state) {
    g_renderer->ColorFill(g_renderer->drawSurface, 0);
    benchmark::ClobberMemory();
  }
  const RECT area = SurfaceArea(g_renderer->drawSurface);
  state.SetBytesProcessed(state.iterations() * area.right * area.bottom * 4);
}

void BM_Memset(benchmark::State& state) {
  const RECT area = SurfaceArea(g_renderer->drawSurface);
  std::vector<uint32_t> pixels(static_cast<size_t>(area.right) * area.bottom, 1);
  for (auto _ : state) {
    std::memset(pixels.data(), 0, pixels.size() * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()) * 4);
}

void BM_ReadMap(benchmark::State& state) {
  for (auto _ : state) {
    DataFileBytes bytes;
    if (!ReadDataFile("map_01.map", bytes)) {
      state.SkipWithError("cannot read map_01.map");
      return;
    }
    benchmark::DoNotOptimize(bytes.data.get());
  }
}

// The world's map file loaded by a second map with the world's sprite list.
void BM_LoadMap(benchmark::State& state) {
  Map map;
  if (!map.Sprites().Load("SpriteList.txt")) {
    state.SkipWithError("cannot load the sprite list");
    return;
  }
  for (auto _ : state) {
    map.Clear();
    benchmark::DoNotOptimize(map.Load("map_01.map"));
  }
  state.counters["objects"] = static_cast<double>(map.StaticCount() + map.Objects().size());
}

}  // namespace

int main(int argc, char** argv) {
  platform::MemoryHost::Options options;
  std::vector<char*> rest;
  std::string world = "sample";
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--world=", 8) == 0) {
      world = argv[i] + 8;
      if (world != "sample" && world != "forest-standing" && world != "forest-flat" && world != "forest-animated" &&
          world != "levels") {
        std::fprintf(stderr, "frame_bench: --world wants sample, forest-standing, forest-flat, forest-animated or levels\n");
        return 2;
      }
      continue;
    }
    if (std::strncmp(argv[i], "--screen=", 9) == 0) {
      if (std::sscanf(argv[i] + 9, "%dx%d", &options.screenWidth, &options.screenHeight) != 2 ||
          options.screenWidth < 640 || options.screenHeight < 480) {
        std::fprintf(stderr, "frame_bench: --screen wants WxH, at least 640x480\n");
        return 2;
      }
    } else {
      rest.push_back(argv[i]);
    }
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("frame_bench_" + world);
  std::string error;
  const bool written = world == "sample"   ? WriteSampleWorld(folder.string(), error)
                       : world == "levels" ? WriteTiledLevels(folder.string(), error)
                                           : WriteTiledForest(folder.string(), world == "forest-flat", error,
                                                              world == "forest-animated");
  if (!written) {
    std::fprintf(stderr, "frame_bench: cannot write %s\n", error.c_str());
    return 1;
  }
  std::filesystem::current_path(folder);

  platform::MemoryHost host(options);
  platform::SetHost(&host);
  g_hwnd = CreateMainWindow(nullptr);
  if (!Initialize()) {
    std::fprintf(stderr, "frame_bench: start-up failed\n");
    return 1;
  }
  // Loads every sprite the world takes.
  RenderFrame(g_buffer, g_scratch);

  // The sample world's names stay as they were; another world's carry its name.
  const std::string size = (world == "sample" ? "" : world + "/") + std::to_string(options.screenWidth) + "x" +
                           std::to_string(options.screenHeight);
  if (world != "sample") {
    benchmark::RegisterBenchmark(("BM_ReadMap/" + world).c_str(), BM_ReadMap)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_LoadMap/" + world).c_str(), BM_LoadMap)->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(("BM_Frame/" + size).c_str(), BM_Frame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("BM_FrameWholeBuffer/" + size).c_str(), BM_FrameWholeBuffer)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("BM_FrameWithChangeCheck/" + size).c_str(), BM_FrameWithChangeCheck)
      ->Unit(benchmark::kMicrosecond);
  // The player stands still from here on.
  benchmark::RegisterBenchmark(("BM_StillFrameSkipped/" + size).c_str(), [](benchmark::State& state) {
    while (g_player.moving) {
      Sleep(1);
      g_frameTime = GetTickCount();
      g_player.UpdateAll();
    }
    BM_StillFrameSkipped(state);
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("BM_StillFrameDrawn/" + size).c_str(), BM_StillFrameDrawn)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("BM_FrameRateTextOnly/" + size).c_str(), BM_FrameRateTextOnly)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("BM_ColorFill/" + size).c_str(), BM_ColorFill)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("BM_Memset/" + size).c_str(), BM_Memset)->Unit(benchmark::kMicrosecond);

  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
