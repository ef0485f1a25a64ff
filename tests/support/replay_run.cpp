/*
 * Runs client-replay for the tests and reads back what it leaves behind. A test first gets a
 * folder from one of the folder functions; RunReplay then writes the script there, runs the
 * program in it and collects exit code, stderr and final state. ReadPng and Image::Count check PNG
 * images by exact colour. The folder on disk is what these steps share.
 */
#include "tests/support/replay_run.h"

#include "content/byte_writer.h"
#include "content/map_writer.h"
#include "content/png_image.h"

#include <cstdio>
#include <fstream>

#include "sprite/sprite_list_writer.h"
#include "tests/support/process_run.h"
#include "world_files.h"

namespace testsupport {

// At does no bounds check, so the rectangle is clipped first: x0 = -5 and x1 = 3 visit columns 0
// to 2.
int32_t Image::Count(uint32_t color, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  int32_t count = 0;
  for (int32_t y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int32_t x = std::max(0, x0); x < std::min(width, x1); ++x)
      if (At(x, y) == color) ++count;
  return count;
}

bool ReadPng(const std::filesystem::path& path, Image& image) {
  content::RgbaImage rgba;
  std::string error;
  if (!content::ReadPngFile(path.string(), rgba, error)) return false;
  image.width = rgba.width;
  image.height = rgba.height;
  image.pixels.resize(static_cast<size_t>(rgba.width) * static_cast<size_t>(rgba.height));
  for (int32_t y = 0; y < rgba.height; ++y)
    for (int32_t x = 0; x < rgba.width; ++x)
      image.pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba.width) + static_cast<size_t>(x)] =
          rgba.Argb(x, y) & 0x00FFFFFFu;
  return true;
}

// A missing file gives null and malformed text gives the library's discarded value; a parse error
// does not throw.
nlohmann::json ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return nullptr;
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::filesystem::path FreshFolder(const std::string& name) {
  const auto folder = std::filesystem::current_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path BareWorldFolder(const std::string& name) {
  const auto folder = FreshFolder(name);
  content::WriteBytes((folder / "SpriteList.txt").string(), EncodeSpriteList({}));
  MapFile map;
  map.width = 48;
  map.height = 48;
  WriteMapFile((folder / "map_01.map").string(), map);
  return folder;
}

std::filesystem::path SampleWorldFolder(const std::string& name) {
  const auto folder = FreshFolder(name);
  std::string error;
  if (!WriteSampleWorld(folder.string(), error)) std::fprintf(stderr, "cannot write %s\n", error.c_str());
  return folder;
}

ReplayResult RunReplay(const std::filesystem::path& folder, const std::string& script,
                       const std::vector<std::string>& options) {
  ReplayResult result;
  {
    // The enclosing block closes the stream, so the script is written out before the child opens
    // it.
    std::ofstream out(folder / "script.txt");
    out << script;
  }
  // Otherwise a state left by an earlier run in this folder could be read back as this run's.
  std::filesystem::remove(folder / "state.json");
  std::vector<std::string> args = {CLIENT_REPLAY_PATH};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--state", "state.json", "script.txt"});

  const ProcessResult run = RunProcess(args, folder);
  // A child ended by a signal or the time limit leaves exitCode at -1000.
  if (run.exited) result.exitCode = run.exitCode;
  result.errorOutput = run.err;
  result.state = ReadJson(folder / "state.json");
  return result;
}

}  // namespace testsupport
