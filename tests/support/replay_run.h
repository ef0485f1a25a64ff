#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testsupport {

// A 32-bit image read back from a PNG: 0x00RRGGBB per pixel, rows from the top.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels equal to `color` inside [x0, x1) x [y0, y1), clipped to the image.
  int32_t Count(uint32_t color, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
};

bool ReadPng(const std::filesystem::path& path, Image& image);

struct ReplayResult {
  int exitCode = -1000;      // the process's exit status, -1000 when it did not exit normally
  std::string errorOutput;   // what it printed to stderr
  nlohmann::json state;      // --state written at the end (null when none was written)
};

// Runs client-replay in `folder` with `script` (written to folder/script.txt) and `options`;
// the final state goes to folder/state.json and is read back.
ReplayResult RunReplay(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& options = {});

nlohmann::json ReadJson(const std::filesystem::path& path);

// A fresh, empty folder under the test's working folder.
std::filesystem::path FreshFolder(const std::string& name);

// A fresh folder with the least a client needs to start: an empty sprite list and a 48 x 48
// map of free tiles without objects, so that nothing but the HUD is drawn.
std::filesystem::path BareWorldFolder(const std::string& name);

// A fresh folder holding the sample world that worldgen writes.
std::filesystem::path SampleWorldFolder(const std::string& name);

}  // namespace testsupport
